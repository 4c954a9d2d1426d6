#pragma once

#include "platform/WindowPicture.h"

namespace Saver {

constexpr int kPreviewWidth = 152;
constexpr int kPreviewHeight = 112;

// The preview picture built into the program (drawn by
// tools/make-saver-art.sh from tools/saverart/preview.svg).
Platform::RgbPicture PreviewPicture();

}  // namespace Saver
