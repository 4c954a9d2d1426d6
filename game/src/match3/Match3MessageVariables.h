#pragma once

#include "core/math/IPoint.h"

#include <string>

class Message;

// Reads one variable of a message after checking that it is there and of
// the kind asked for, as the variable getters would throw otherwise. False
// when it cannot be read: a variable of another kind is logged with the
// message's name, a missing one only when required.
bool ReadMessageVariable(const Message& message, const std::string& name, std::string& value, bool required);
bool ReadMessageVariable(const Message& message, const std::string& name, IPoint& value, bool required);
bool ReadMessageVariable(const Message& message, const std::string& name, int& value, bool required);
bool ReadMessageVariable(const Message& message, const std::string& name, float& value, bool required);
bool ReadMessageVariable(const Message& message, const std::string& name, bool& value, bool required);
