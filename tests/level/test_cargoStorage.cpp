// Cargo storage: what fits, what is taken, locked and unlocked, the bar,
// the thief's take with its sound, and the record in the level state.
#include "engine/core/xmlNode.h"
#include "engine/ui/view.h"
#include "game/common/gameSounds.h"
#include "game/level/cargoStorage.h"
#include "game/level/progressFloatExt.h"
#include "tests/support/levelFixture.h"
#include "tests/support/memoryArch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using tAmounts = std::array<int32_t, 5>;
// Each kind is the index of its amount in tAmounts, in the same order as the arguments of
// setCargo, so a row such as {0, 0, 5, 0, 0} means five wood.
constexpr int32_t kMoney = 0, kFood = 1, kWood = 2, kStone = 3, kIron = 4;

// The node is a local that ends with this call, so a test may pass a temporary string as the XML.
void loadFrom(cCargoStorage& storage, const std::string& xml)
{
    Engine::cXmlNode node(xml.c_str(), static_cast<uint32_t>(xml.size()));
    storage.load(node);
}

// Sets the amounts directly, without the check for room that addCargo makes, so a test can start
// above the capacity (8 stone in a storage of 5). It must not run updateView, because the tests
// count those calls from zero afterwards.
cCargoStorage& fill(cCargoStorage& storage, int32_t capacity, tAmounts cargo)
{
    storage.setCapacity(capacity);
    storage.setCargo(cargo[0], cargo[1], cargo[2], cargo[3], cargo[4]);
    return storage;
}

// Counts the hooks its owner would run.
class CountingStorage final : public cCargoStorage {
public:
    // Counts the refreshes and fails the test if one asks for the view to be hidden.
    void updateView(bool hide) override
    {
        ++views;
        EXPECT_FALSE(hide);
    }
    void onCargoRemoved() override { ++removals; }
    int views = 0;
    int removals = 0;
};

TEST(CargoStorage, AddsWhatFitsMoneyWithoutLimitAndNeverReportsLessThanNothing)
{
    struct Case {
        int32_t capacity;
        tAmounts before;
        int32_t kind, n;
        int32_t added;
        tAmounts after;
    };
    // In the first row 4 wood of a capacity of 10 leave room for 6, so 6 of the 8 stone go in; the
    // 100 money takes up no room.
    const Case cases[] = {
        {10, {100, 0, 4, 0, 0}, kStone, 8, 6, {100, 0, 4, 6, 0}},
        {10, {100, 0, 4, 6, 0}, kMoney, 1000, 1000, {1100, 0, 4, 6, 0}},
        {10, {0, 1, 2, 3, 4}, kWood, 1, 0, {0, 1, 2, 3, 4}},
        {10, {0, 0, 0, 0, 0}, kIron, 3, 3, {0, 0, 0, 0, 3}},
        // Over its capacity (a lowered capacity, cargo set directly): the
        // storage takes nothing and says so.
        {5, {0, 0, 0, 8, 0}, kFood, 3, 0, {0, 0, 0, 8, 0}},
        {0, {0, 2, 0, 0, 0}, kWood, 1, 0, {0, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CountingStorage storage;
        fill(storage, c.capacity, c.before);
        // The pointer difference is the row's index, which names the failing case in the message.
        EXPECT_EQ(storage.addCargo(c.kind, c.n), c.added) << &c - cases;
        EXPECT_EQ(storage.getCargo().amounts, c.after) << &c - cases;
        // One refresh follows an add that stored something, and none follows an add that found no
        // room.
        EXPECT_EQ(storage.views, c.added > 0 ? 1 : 0) << &c - cases;
    }
}

TEST(CargoStorage, TakesLocksUnlocksAndFreeSpaceIgnoresMoney)
{
    cCargoStorage storage;
    // Stone and iron make 7 against a capacity of 5. Taking all the iron leaves 5, which is
    // exactly full, and one stone less leaves the first free place, whatever the 50 money.
    fill(storage, 5, {50, 0, 0, 5, 2});
    EXPECT_EQ(storage.takeCargo(kIron, 5), 2);
    EXPECT_EQ(storage.getCargo().get(eCargoType::Iron), 0);
    EXPECT_FALSE(storage.hasFreeSpace());
    EXPECT_EQ(storage.takeCargo(kStone, 1), 1);
    EXPECT_TRUE(storage.hasFreeSpace());
    // The hook for owners that react to removed cargo changes nothing of
    // the storage's own.
    storage.onCargoRemoved();
    EXPECT_EQ(storage.getCargo().amounts, (tAmounts{50, 0, 0, 4, 0}));
    EXPECT_EQ(storage.getCapacity(), 5);

    // Locking needs no matching cargo: there is no food here, yet one is locked. Unlocking 3 then
    // gives back only the 1 that was locked.
    storage.lockCargo(kFood, 1);
    EXPECT_EQ(storage.unlockCargo(kFood, 3), 1);
    EXPECT_EQ(storage.getLocked().get(eCargoType::Food), 0);
    storage.lockCargo(kWood, 4);
    EXPECT_EQ(storage.unlockCargo(kWood, 3), 3);
    EXPECT_EQ(storage.getLocked().amounts, (tAmounts{0, 0, 1, 0, 0}));
    // Unlocked items do not come back to the cargo.
    EXPECT_EQ(storage.getCargo().amounts, (tAmounts{50, 0, 0, 4, 0}));

    storage.clearCargo();
    EXPECT_EQ(storage.getCargo().amounts, (tAmounts{0, 0, 0, 0, 0}));
    // Clearing empties the cargo alone. Of the 4 wood locked and 3 unlocked above, 1 is still
    // locked.
    EXPECT_EQ(storage.getLocked().get(eCargoType::Wood), 1);
    EXPECT_EQ(storage.getCapacity(), 5);
}

// The hook for removed cargo is its owners' (the mills may react): the
// storage's own does nothing, and none of its operations runs it.
TEST(CargoStorage, TheRemovedCargoHookIsTheOwnersAndTheStoragesOwnChangesNothing)
{
    cCargoStorage plain;
    fill(plain, 10, {50, 1, 2, 3, 0});
    plain.lockCargo(kWood, 2);
    plain.onCargoRemoved();
    EXPECT_EQ(plain.getCargo().amounts, (tAmounts{50, 1, 2, 3, 0}));
    EXPECT_EQ(plain.getLocked().amounts, (tAmounts{0, 0, 2, 0, 0}));
    EXPECT_EQ(plain.getCapacity(), 10);

    CountingStorage owned;
    fill(owned, 10, {50, 1, 2, 3, 0});
    EXPECT_EQ(owned.takeCargo(kStone, 2), 2);
    // More than is held is asked for, so the answer is the 50 that were there.
    EXPECT_EQ(owned.takeCargo(kMoney, 60), 50);
    owned.lockCargo(kFood, 1);
    EXPECT_EQ(owned.unlockCargo(kFood, 1), 1);
    owned.clearCargo();
    EXPECT_EQ(owned.removals, 0);
    owned.onCargoRemoved();
    EXPECT_EQ(owned.removals, 1) << "an owner's own reaction runs where it is called";
}

// The locked amounts as a record gives them: a damaged one may hold less
// than nothing.
void lockAsRecorded(cCargoStorage& storage, tAmounts locked)
{
    // The record is 44 bytes: five cargo amounts at 0, five locked amounts at 20 and the capacity
    // at 40, four bytes each. The numbers are copied in the machine's own byte order, which
    // matches the record only on a little-endian machine.
    std::string bytes(44, '\0');
    std::memcpy(bytes.data() + 20, locked.data(), 20);
    // Restoring replaces the whole state, so the present capacity and cargo are written back and
    // only the locked amounts change.
    const int32_t capacity = storage.getCapacity();
    std::memcpy(bytes.data() + 40, &capacity, 4);
    const tAmounts cargo = storage.getCargo().amounts;
    std::memcpy(bytes.data(), cargo.data(), 20);
    rwtest::MemoryArch in(true, bytes);
    storage.restore(in);
}

TEST(CargoStorage, TakingLockingOrUnlockingNothingOrLessChangesNothing)
{
    // Here n is the amount asked for, and held is the amount put into money, wood and the locked
    // food.
    struct Case {
        int32_t n;
        int32_t held;
    };
    // A negative amount taken would take "less than nothing", and the
    // storage would gain; locked, it would free goods that deliveries wait for.
    const Case cases[] = {{-5, 3}, {-1, 0}, {0, 3}, {-7, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " of " + std::to_string(c.held));
        CountingStorage storage;
        fill(storage, 10, {c.held, 0, c.held, 0, 0});
        // The locked amount has to come from a record, since lockCargo ignores zero and negative
        // amounts, as the calls below check.
        lockAsRecorded(storage, {0, c.held, 0, 0, 0});
        // The smaller of the two numbers would not do as an answer: for -7 of -2 it is -7, while 0
        // is expected.
        EXPECT_EQ(storage.takeCargo(kMoney, c.n), 0);
        EXPECT_EQ(storage.takeCargo(kWood, c.n), 0);
        EXPECT_EQ(storage.unlockCargo(kFood, c.n), 0);
        storage.lockCargo(kFood, c.n);
        storage.lockCargo(kStone, c.n);
        EXPECT_EQ(storage.getCargo().amounts, (tAmounts{c.held, 0, c.held, 0, 0}));
        EXPECT_EQ(storage.getLocked().amounts, (tAmounts{0, c.held, 0, 0, 0}));
        EXPECT_EQ(storage.views, 0);
    }
}

TEST(CargoStorage, TheRecordIsCargoLockedAndCapacityLittleEndian)
{
    cCargoStorage storage;
    // The values show the encoding: -5 is stored as FB FF FF FF, and 300, which is 0x12C, as 2C 01
    // 00 00.
    fill(storage, 300, {1, 2, 3, 4, -5});
    storage.lockCargo(kMoney, 6);
    storage.lockCargo(kIron, 0x01020304);
    rwtest::MemoryArch out(false);
    storage.save(out);
    // The length is given because the text holds zero bytes, and without it the string would end
    // at the first one. It is 20 + 20 + 4 = 44.
    const std::string expected("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\xFB\xFF\xFF\xFF"
                               "\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x04\x03\x02\x01"
                               "\x2C\x01\0\0",
                               44);
    EXPECT_EQ(out.bytes(), expected);

    cCargoStorage restored;
    rwtest::MemoryArch in(true, out.bytes());
    restored.restore(in);
    EXPECT_EQ(restored.getCargo(), storage.getCargo());
    EXPECT_EQ(restored.getLocked(), storage.getLocked());
    EXPECT_EQ(restored.getCapacity(), 300);

    // A short record changes nothing.
    cCargoStorage untouched;
    fill(untouched, 9, {9, 9, 9, 9, 9});
    // Only the last byte of the capacity is missing. The cargo and locked amounts could all be
    // read, so restore must not keep any of them until the whole record has been read.
    rwtest::MemoryArch shortIn(true, expected.substr(0, 43));
    EXPECT_THROW(untouched.restore(shortIn), std::string);
    EXPECT_EQ(untouched.getCargo().amounts, (tAmounts{9, 9, 9, 9, 9}));
    EXPECT_EQ(untouched.getCapacity(), 9);
}

class CargoStorageTest : public rwtest::LevelTest {
protected:
    void TearDown() override
    {
        // The sounds were made after the level started, so they go before the base class takes it
        // down.
        m_gameSounds.reset();
        LevelTest::TearDown();
    }
    void startWithSounds()
    {
        writeData("Sounds/steal.wav", rwtest::wavBytes(22050, 1, rwtest::toneSamples(200, 22050, 440, 0.5)));
        writeData("Sounds/GameSounds.xml",
                  R"(<GameSounds><Sounds><Sound id="steal_item" path="Sounds/steal.wav"/></Sounds></GameSounds>)");
        startLevel();
        m_gameSounds = std::make_unique<cGameSounds>();
        // Reading the calls also empties the list, so those made during the start are dropped here
        // and do not count in plays().
        soundCalls();
    }
    // Counts the sounds started since the last reading; a second call in a row gives 0.
    int plays()
    {
        int n = 0;
        for (const std::string& line : soundCalls())
            n += line.rfind("play ", 0) == 0;
        return n;
    }
    std::unique_ptr<cGameSounds> m_gameSounds;
};

TEST_F(CargoStorageTest, TheBarShowsTheTotalAgainstTheCapacityAndGoesWithTheStorage)
{
    startLevel();
    auto storage = std::make_unique<cCargoStorage>();
    // The maximum of 50 given here does not last: the bar follows the storage's capacity, 10
    // further down.
    loadFrom(*storage, R"(<Warehouse><CargoProgress ProgressMaxValue="50" Visible="1"/></Warehouse>)");
    cProgressFloatExt* bar = storage->getProgressBar();
    ASSERT_NE(bar, nullptr);
    // Loading alone does not show the bar or give it a parent, even with Visible set to 1.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->getParent(), nullptr);
    fill(*storage, 10, {100, 0, 4, 0, 0});
    EXPECT_EQ(storage->addCargo(kStone, 8), 6);
    EXPECT_EQ(storage->addCargo(kMoney, 1000), 1000);
    // 1110 against 10: the bar stands full (it keeps its value within its
    // maximum); within the capacity it shows the total, money included.
    EXPECT_EQ(bar->getMaxValue(), 10.0f);
    EXPECT_EQ(bar->getValue(), 10.0f);
    storage->setCapacity(2000);
    storage->updateProgress();
    EXPECT_EQ(bar->getValue(), 1110.0f);
    storage->clearCargo();
    EXPECT_EQ(bar->getValue(), 0.0f);

    // The bar is only queued for removal with its storage. It lives until the tick ends, and after
    // that the pointer may only be passed to isAlive.
    storage.reset();
    EXPECT_TRUE(Engine::cView::isAlive(bar));
    endTick();
    EXPECT_FALSE(Engine::cView::isAlive(bar));

    cCargoStorage without;
    loadFrom(without, "<Warehouse/>");
    EXPECT_EQ(without.getProgressBar(), nullptr);
    // Without a bar, adding must still work: 2 food and 1 wood fill the 3 places, so nothing more
    // goes in.
    fill(without, 3, {1, 2, 1, 0, 0});
    EXPECT_EQ(without.addCargo(kFood, 1), 0);
}

TEST_F(CargoStorageTest, TheThiefTakesMoneyFirstOneKindAfterTheOtherWithOneSound)
{
    startWithSounds();
    cCargoStorage storage;
    fill(storage, 20, {2, 0, 5, 1, 0});
    // The 4 are made up in the order of the kinds: both money, no food as there is none, then 2 of
    // the 5 wood.
    EXPECT_EQ(storage.takeMixedCargo(4).amounts, (tAmounts{2, 0, 2, 0, 0}));
    EXPECT_EQ(storage.getCargo().amounts, (tAmounts{0, 0, 3, 1, 0}));
    EXPECT_EQ(plays(), 1);
    // Only 3 wood and 1 stone are left of the 10 asked for. Two kinds are taken, yet one sound
    // plays; the empty storage below gives nothing and stays silent.
    EXPECT_EQ(storage.takeMixedCargo(10).amounts, (tAmounts{0, 0, 3, 1, 0}));
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(storage.takeMixedCargo(3).amounts, (tAmounts{0, 0, 0, 0, 0}));
    EXPECT_EQ(plays(), 0);
}

} // namespace
