#include "match3fx/TransporterMotion.h"

#include "match3board/CellContent.h"
#include "match3fx/Transporter.h"

#include <vector>

namespace {

constexpr int kTrembleKind = 7;

class TransporterMotion : public BoardMotion {
public:
    explicit TransporterMotion(const BoardMove& move)
        : transporter(FPoint(), FPoint(), 1.0f, 1.0f, 0.0f, Transporter::kInPlace, 0.0f, 0.0f, 0.0f, 0.0f)
    {
        Restart(move);
    }

    void Restart(const BoardMove& move)
    {
        transporter.Restart(move.from, move.to, move.startScale, move.endScale, move.duration, move.kind,
                            move.sideSpeed, move.startSpeed, 0.0f, move.delay);
    }
    bool Update(float dt) override
    {
        transporter.Update(dt);
        return transporter.IsFinished();
    }
    float GetSpeed() const override { return transporter.GetVerticalSpeed(); }
    FPoint GetPosition() const override { return transporter.GetPosition(); }
    // The kind: 4 marks the picked chip of a swap, drawn over the others.
    int GetStage() const override { return int(transporter.GetKind()); }
    float GetScale() const override { return transporter.GetScale() * transporter.GetPulseScale(); }

private:
    Transporter transporter;
};

// A trembling piece, started afresh when its piece has dropped it.
class TrembleMotion : public BoardMotion {
public:
    explicit TrembleMotion(float duration) : tremble(duration) {}

    void Restart(float duration) { tremble = TrembleTransporter(duration); }
    bool Update(float dt) override
    {
        tremble.Update(dt);
        return tremble.IsFinished();
    }
    float GetSpeed() const override { return tremble.GetVerticalSpeed(); }
    FPoint GetPosition() const override { return tremble.GetPosition(); }
    int GetStage() const override { return int(tremble.GetKind()); }
    float GetScale() const override { return tremble.GetScale() * tremble.GetPulseScale(); }

private:
    TrembleTransporter tremble;
};

// Pieces move again and again (a playing board's falls and swaps, a resting
// board's trembling hints): a motion no piece holds any more is started
// again instead of a new one made.
template <class Motion, class Arguments>
std::shared_ptr<BoardMotion> ReusedMotion(std::vector<std::shared_ptr<Motion>>& made, const Arguments& arguments)
{
    for (const std::shared_ptr<Motion>& motion : made) {
        if (motion.use_count() == 1) {
            motion->Restart(arguments);
            return motion;
        }
    }
    made.push_back(std::make_shared<Motion>(arguments));
    return made.back();
}

}  // namespace

std::shared_ptr<BoardMotion> MakeTransporterMotion(const BoardMove& move)
{
    if (move.kind == kTrembleKind) {
        static std::vector<std::shared_ptr<TrembleMotion>> trembles;
        return ReusedMotion(trembles, move.duration);
    }
    static std::vector<std::shared_ptr<TransporterMotion>> transporters;
    return ReusedMotion(transporters, move);
}
