#pragma once

#include "core/Xml.h"
#include "core/math/Vector3.h"

#include <rapidxml/rapidxml.hpp>

#include <string>

class Message;
struct FRect;
namespace Render {
class Texture;
}

// Small helpers shared by the game's code. The random draws use the shared
// 15-bit generator (Core::Rand); a script function with one string argument
// is called with CallLuaFunctionWithString (core/messages/LuaCalls.h).

// a + rand() / 32768 x (b - a): from a up to, not including, b. Also the
// script function "RandomFloat".
float RandomFloat(float a, float b);
// An integer between a and b, both included, in either order:
// min(a, b) + trunc(rand() / 32768 x (|b - a| + 1)). Also the script function "RandomInt".
int RandomInt(int a, int b);
// +1 when rand() < 16384, else -1.
float RandomSign();

// v with y = 0.
math::Vector3 ProjectOntoXZ(const math::Vector3& v);
// The texture coordinates of the whole picture, scaled to the part of its
// surface the picture fills.
FRect WholeTextureUV(Render::Texture& texture);
// The angle between two vectors in radians (the arc cosine of their
// normalised dot product, clamped to [-1, 1]); the fallback when that
// product is not a number or infinite (a zero vector).
float AngleBetweenVectors(const math::Vector3& a, const math::Vector3& b, float fallback);
// (radius cos(s t), radius sin(s t), t pitch) with s = +1 for direction >= 0, else -1.
math::Vector3 HelixPoint(float t, float radius, float pitch, float direction);
// x multiplied n times; 1 when n <= 0.
float PowerInt(float x, int n);

// The float attributes "x", "y", "z" (0 for a missing one).
math::Vector3 Vector3FromXmlElement(const Xml::TiXmlElement* element);
math::Vector3 Vector3FromXmlNode(const rapidxml::xml_node<char>* node);

// The float variables prefix + "X", "Y", "Z" of a message.
void SetMessageVector3(const math::Vector3& v, Message& message, const std::string& prefix);
// Reads them back; one that is missing or not a float is logged and reads 0.
math::Vector3 GetMessageVector3(const Message& message, const std::string& prefix);

// The decimal text with a comma before every third digit from the right:
// 1234567 gives "1,234,567", 999 "999". A minus sign is never followed by a
// comma: -123456 gives "-123,456".
std::string FormatNumberWithCommas(int n);

// The plain text of the localised text of that id; empty when there is none.
std::string PlainTextOf(const std::string& textId);
