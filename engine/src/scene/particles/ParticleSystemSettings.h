#pragma once

#include <string>

namespace Core {
class BinaryReader;
}
namespace Render {
class Texture;
}

// What systems of every file version read from effect files about their
// particles' lives, emission and pictures, with the parts of the binary
// record that all versions share. Angles are radians.
struct ParticleSystemSettings {
    std::string name;
    int numOfParticles = 1;
    float lifeInitial = 1.0f, lifeVariation = 0.0f;
    float startTime = 0.0f;
    float bornTime = 0.0f;
    bool needStartDeadCounter = false;
    float deadCountTime = 0.0f;
    bool additive = false;
    bool linkedParticles = false;
    bool orientParticles = false;
    bool isVelocity = false;
    bool isEqual = false;
    bool isEqualCreateTime = false;
    std::string texture;
    int emitterType = 0;
    float emitterAngle = 0.0f, emitterRange = 0.0f, emitterOrientation = 0.0f;
    float shapeA = 0.0f, shapeB = 0.0f, shapeC = 0.0f;  // the emitter shape's sizes
    bool isAnimation = false;
    int frameWidth = 1, frameHeight = 1;
    bool isScaledNonproportional = false;

    // Run time: the picture belongs to the texture source.
    std::string texturePath;
    Render::Texture* textureObj = nullptr;

    // The particle picture through the texture source; no picture, nothing.
    void UploadParticleTexture() const;
    void ReleaseParticleTexture() const;

    // A new particle's life: a draw in lifeInitial -+ lifeVariation, at
    // least the minimum life.
    float DrawLife() const;

    // The binary record from the name to isEqual.
    void ReadBinaryLives(Core::BinaryReader& reader);
    // The binary record from isAnimation to its end.
    void ReadBinaryFrames(Core::BinaryReader& reader);
};
