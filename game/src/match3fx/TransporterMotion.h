#pragma once

#include "match3board/BoardMotion.h"

#include <memory>

// The motion of a move on a Transporter: kind 7 trembles in place for the
// move's duration (a TrembleTransporter), every other kind is the
// Transporter of that kind. The field installs it as BoardMove::factory.
std::shared_ptr<BoardMotion> MakeTransporterMotion(const BoardMove& move);
