#include "match3fx/TransporterMotion.h"

#include "match3board/CellContent.h"
#include "match3fx/Transporter.h"

#include <vector>

namespace {

constexpr int kTrembleKind = 7;

class TransporterMotion : public BoardMotion {
public:
    explicit TransporterMotion(std::unique_ptr<Transporter> transporter) : transporter(std::move(transporter)) {}

    bool Update(float dt) override
    {
        transporter->Update(dt);
        return transporter->IsFinished();
    }
    float GetSpeed() const override { return transporter->GetVerticalSpeed(); }
    FPoint GetPosition() const override { return transporter->GetPosition(); }
    // The kind: 4 marks the picked chip of a swap, drawn over the others.
    int GetStage() const override { return int(transporter->GetKind()); }
    float GetScale() const override { return transporter->GetScale() * transporter->GetPulseScale(); }

private:
    std::unique_ptr<Transporter> transporter;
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

// A resting board trembles its hinted pieces again and again: a motion no
// piece holds any more is started again instead of a new one made.
std::shared_ptr<BoardMotion> MakeTrembleMotion(float duration)
{
    static std::vector<std::shared_ptr<TrembleMotion>> made;
    for (const std::shared_ptr<TrembleMotion>& motion : made) {
        if (motion.use_count() == 1) {
            motion->Restart(duration);
            return motion;
        }
    }
    made.push_back(std::make_shared<TrembleMotion>(duration));
    return made.back();
}

}  // namespace

std::shared_ptr<BoardMotion> MakeTransporterMotion(const BoardMove& move)
{
    if (move.kind == kTrembleKind)
        return MakeTrembleMotion(move.duration);
    return std::make_shared<TransporterMotion>(std::make_unique<Transporter>(
        move.from, move.to, move.startScale, move.endScale, move.duration, move.kind, move.sideSpeed,
        move.startSpeed, 0.0f, move.delay));
}
