#pragma once

#include <string>

// Writes the frame drawn so far (the device's back buffer, before it is
// shown) as an RGB PNG picture; false when there is no device to read or
// the file cannot be written.
bool CaptureFrame(const std::string& fileName);
