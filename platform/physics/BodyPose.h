#pragma once
// The pose a transform and its Box2D body last agreed on. Comparing against it is
// all an unmoved object costs per step.
namespace engine {

struct BodyPose {
    float x = 0, y = 0, rotation = 0;           // transform side: world position, degrees
    float bodyX = 0, bodyY = 0, bodyAngle = 0;  // Box2D side: position, radians
};

}  // namespace engine
