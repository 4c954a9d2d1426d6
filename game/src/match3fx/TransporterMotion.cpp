#include "match3fx/TransporterMotion.h"

#include "match3board/CellContent.h"
#include "match3fx/Transporter.h"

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

}  // namespace

std::shared_ptr<BoardMotion> MakeTransporterMotion(const BoardMove& move)
{
    if (move.kind == kTrembleKind)
        return std::make_shared<TransporterMotion>(std::make_unique<TrembleTransporter>(move.duration));
    return std::make_shared<TransporterMotion>(std::make_unique<Transporter>(
        move.from, move.to, move.startScale, move.endScale, move.duration, move.kind, move.sideSpeed,
        move.startSpeed, 0.0f, move.delay));
}
