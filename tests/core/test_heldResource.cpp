// The held reference to a resource: whichever way its holder's scope is
// left, the reference goes back once, and not before.
#include "engine/core/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Engine::tHeldResource;

// A resource that counts the references given back to it.
class CountedResource final : public Engine::cResource {
public:
    Engine::eResourceType getType() const override { return Engine::eResourceType::Unknown; }
    bool release() override
    {
        // Counted before the base call, so that this member is touched ahead of whatever the base
        // does when the last reference goes.
        ++givenBack;
        return cResource::release();
    }

    int givenBack = 0;
};

// The holder leaves a function as its return value. Whether or not the compiler elides the local,
// the reference must not go back when the function ends.
tHeldResource<CountedResource> holdFromAFunction(CountedResource& resource)
{
    tHeldResource<CountedResource> held(&resource);
    return held;
}

// The count is read twice for each case: the lambda answers it while the reference is held, and
// the loop looks again once the lambda has returned and its holders are gone.
TEST(HeldResource, TheReferenceGoesBackOnceWhenItsHolderIsLeft)
{
    struct Case {
        const char* name;
        // Holds the one reference its own way and answers how often it had
        // gone back at a point where it is still held.
        std::function<int(CountedResource&)> hold;
    };
    const Case cases[] = {
        {"the end of the scope",
         [](CountedResource& resource) {
             // The return value is taken before this local is destroyed, so the lambda answers 0
             // although givenBack is 1 as soon as it has returned.
             const tHeldResource<CountedResource> held(&resource);
             return resource.givenBack;
         }},
        {"moved to an owner that outlives the first",
         [](CountedResource& resource) {
             tHeldResource<CountedResource> outer;
             {
                 tHeldResource<CountedResource> inner(&resource);
                 outer = std::move(inner);
             }
             // The inner holder has ended here with nothing left to give back; outer keeps the
             // reference until the lambda returns.
             return resource.givenBack;
         }},
        {"returned from the function that took it",
         [](CountedResource& resource) {
             const tHeldResource<CountedResource> held = holdFromAFunction(resource);
             return resource.givenBack;
         }},
        {"an early return",
         [](CountedResource& resource) {
             // No count can be -1, so a case that never took its reading would fail the check for
             // 0.
             int seen = -1;
             const auto firstOdd = [&](const std::vector<int>& numbers) {
                 const tHeldResource<CountedResource> held(&resource);
                 for (const int number : numbers) {
                     if (number % 2 != 0) {
                         seen = resource.givenBack;
                         return number;
                     }
                 }
                 return 0;
             };
             EXPECT_EQ(firstOdd({2, 3, 4}), 3);
             return seen;
         }},
        {"a throw",
         [](CountedResource& resource) {
             int seen = -1;
             try {
                 // Unwinding destroys this holder before the handler runs, so the reading has to
                 // come before the throw.
                 const tHeldResource<CountedResource> held(&resource);
                 seen = resource.givenBack;
                 throw std::string("refused");
             } catch (const std::string&) {
             }
             return seen;
         }},
    };
    for (const Case& c : cases) {
        CountedResource resource;
        EXPECT_EQ(c.hold(resource), 0) << c.name;
        EXPECT_EQ(resource.givenBack, 1) << c.name;
        EXPECT_EQ(resource.getRefCount(), 0) << c.name;
    }
}

TEST(HeldResource, HoldingAnotherGivesTheFirstBackThen)
{
    CountedResource first;
    CountedResource second;
    {
        tHeldResource<CountedResource> held(&first);
        held.reset(&second);
        EXPECT_EQ(first.givenBack, 1);
        EXPECT_EQ(second.givenBack, 0);
        // Assigning an empty holder must give the old reference back at once, just as reset() does
        // above with a new resource.
        held = tHeldResource<CountedResource>();
        EXPECT_EQ(second.givenBack, 1);
    }
    // Still 1 after the scope: the holder was empty when it ended.
    EXPECT_EQ(first.givenBack, 1);
    EXPECT_EQ(second.givenBack, 1);
}

} // namespace
