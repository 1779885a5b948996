// The level's step: the idle man's call, the pass-by between men, and,
// every "tasks_process_delay" seconds, the level's goal assignment
// (levelGoals.cpp).
#include "game/level/level.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

bool isPlain(const iManWalkTask& task)
{
    return !task.isDetouring() && !task.isFalling() && !task.isKnockedDown();
}

float squaredDistance(const Vector2& a, const Vector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

namespace {

// The pair's tests, the first man before the second in the pass's list.
void passBy(iMan* a, iMan* b, const Vector2& aPosition, const Vector2& bPosition, float d2, float bandInner,
            const sPassByTuning& tuning)
{
    const bool aFriend = a->isFriend();
    const bool bFriend = b->isFriend();
    if (d2 < tuning.pushOffDistance && aFriend != bFriend) {
        const iMan* enemy = aFriend ? b : a;
        if (enemy->canCollide()) {
            a->fall(tuning.pushOffTime);
            b->fall(tuning.pushOffTime);
        }
        return;
    }
    if (aFriend != bFriend || !(bandInner < d2 && d2 < tuning.passbyDistance))
        return;

    iManWalkTask* taskA = a->getWalkTask();
    iManWalkTask* taskB = b->getWalkTask();
    if (!taskA || !taskB)
        return;
    const bool plain = isPlain(*taskA) && isPlain(*taskB);
    const bool headOn = taskA->getArrangePoint() == taskB->getTargetPoint()
                     && taskA->getTargetPoint() == taskB->getArrangePoint();
    if (aFriend) {
        if (!plain)
            return;
        if (headOn)
            a->exchangeGoals(b, false);
        else if (taskA->getArrangePoint() == taskB->getArrangePoint()
                 && taskA->getTargetPoint() != taskB->getTargetPoint() && taskA->isOnEllipse() && taskB->isOnEllipse())
            a->exchangeGoals(b, true);
    } else if (headOn && plain) {
        const Vector2 meeting{aPosition.x + (bPosition.x - aPosition.x) * 0.5f,
                              aPosition.y + (bPosition.y - aPosition.y) * 0.5f};
        taskA->startDetour(meeting);
        taskB->startDetour(meeting);
    }
}

// The squares' coordinates stay far inside 32 bits, so that a neighbour's
// is one more or less; a man farther out shares the border square with
// his neighbours, which only makes the square fuller.
constexpr double kSquareLimit = 1 << 30;

// Offset by half the range: the keys of the squares then sort as their
// rows, then their columns, do.
uint32_t squareCoordinate(float coordinate, double side)
{
    const double square = std::clamp(std::floor(static_cast<double>(coordinate) / side), -kSquareLimit, kSquareLimit);
    return static_cast<uint32_t>(static_cast<int64_t>(square) + (int64_t{1} << 31));
}

uint64_t squareKey(uint32_t column, uint32_t row)
{
    return (static_cast<uint64_t>(row) << 32) | column;
}

} // namespace

void processPassBy(std::span<iMan* const> men, const sPassByTuning& tuning, sPassByGrid& grid)
{
    // Both tests are "closer than" a squared distance: a pair at the larger
    // one or farther does nothing, nor does a man who stands nowhere on the
    // map (a distance to him is never a number below it). A distance that
    // is no number passes no pair.
    float reach = 0.0f;
    for (const float distance : {tuning.passbyDistance, tuning.pushOffDistance})
        if (distance > reach)
            reach = distance;
    if (!(reach > 0.0f) || men.size() < 2)
        return;
    const float bandInner = tuning.passbyBufferZone * tuning.passbyDistance;
    // A little wider than the reach, so that no rounding puts two men
    // closer than it two squares apart.
    const double side = std::sqrt(static_cast<double>(reach)) * 1.001;

    // The men do not move during the pass: what it does to them (a fall,
    // a swap of goals and legs, a detour) leaves them where they stand.
    grid.positions.resize(men.size());
    grid.squares.clear();
    for (std::size_t i = 0; i < men.size(); ++i) {
        const Vector2 position = men[i]->getPosition();
        grid.positions[i] = position;
        if (std::isfinite(position.x) && std::isfinite(position.y))
            grid.squares.emplace_back(squareKey(squareCoordinate(position.x, side), squareCoordinate(position.y, side)),
                                      static_cast<uint32_t>(i));
    }
    std::sort(grid.squares.begin(), grid.squares.end());

    // Each near pair once: the men of a square with each other, with the
    // square to the right and with the three below; the squares above and
    // to the left found it already.
    grid.pairs.clear();
    const auto& squares = grid.squares;
    const std::size_t count = squares.size();
    const auto compare = [&](std::size_t from, std::size_t to, std::size_t otherFrom, std::size_t otherTo) {
        for (std::size_t a = from; a < to; ++a)
            for (std::size_t b = std::max(otherFrom, a + 1); b < otherTo; ++b) {
                const uint32_t first = squares[a].second;
                const uint32_t second = squares[b].second;
                if (squaredDistance(grid.positions[first], grid.positions[second]) < reach)
                    grid.pairs.emplace_back(std::min(first, second), std::max(first, second));
            }
    };
    // The first entry at or after the square below and to the left of the
    // current one: it only moves on, as the squares do.
    std::size_t below = 0;
    for (std::size_t first = 0; first < count;) {
        const uint64_t key = squares[first].first;
        std::size_t last = first + 1;
        while (last < count && squares[last].first == key)
            ++last;
        compare(first, last, first, last);
        std::size_t right = last;
        while (right < count && squares[right].first == key + 1)
            ++right;
        compare(first, last, last, right);
        const uint64_t belowKey = key + (uint64_t{1} << 32);
        while (below < count && squares[below].first < belowKey - 1)
            ++below;
        std::size_t belowEnd = below;
        while (belowEnd < count && squares[belowEnd].first <= belowKey + 1)
            ++belowEnd;
        compare(first, last, below, belowEnd);
        first = last;
    }

    // In the list's order, as a walk over every pair meets them.
    std::sort(grid.pairs.begin(), grid.pairs.end());
    for (const auto& [i, j] : grid.pairs) {
        const Vector2 aPosition = grid.positions[i];
        const Vector2 bPosition = grid.positions[j];
        passBy(men[i], men[j], aPosition, bPosition, squaredDistance(aPosition, bPosition), bandInner, tuning);
    }
}

void processPassBy(std::span<iMan* const> men, const sPassByTuning& tuning)
{
    sPassByGrid grid;
    processPassBy(men, tuning, grid);
}

void cLevel::step(float dt, const std::function<void()>& between)
{
    m_manIdleTimer -= dt;
    if (m_manIdleTimer < 0.0f) {
        m_manIdleTimer = m_manIdleTime;
        if (iMan* man = drawFreeMan(); man && man->isIdle())
            man->showIAmFree();
    }

    if (between)
        between();

    m_passByMen.assign(m_men.begin(), m_men.end());
    m_passByMen.insert(m_passByMen.end(), m_enemies.begin(), m_enemies.end());
    processPassBy(m_passByMen, {m_passbyDistance, m_passbyBufferZone, m_pushOffDistance, m_pushOffTime},
                  m_passByGrid);

    if (!m_goalAssignmentOn || m_taskTimer > 0.0f || !m_transactionManager) {
        m_taskTimer -= dt;
        return;
    }
    switch (assignGoals()) {
    case eAssignmentPass::NothingOffered:
        break;
    case eAssignmentPass::Refused:
        m_taskTimer = m_tasksProcessDelay;
        break;
    case eAssignmentPass::Assigned:
        m_taskTimer = m_tasksProcessDelay;
        m_manIdleTimer = m_manIdleTime;
        break;
    }
}
