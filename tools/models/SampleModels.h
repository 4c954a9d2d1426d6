#pragma once

#include <string>

// Writes the sample models of the fish kinds and the star, each as
// DIR/<model>.xml (the XML form only), and prints their names. False when a
// file cannot be written.
bool WriteSampleModels(const std::string& dir);
