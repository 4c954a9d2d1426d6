// Shock-wave pass, vertex stage: the field's picture drawn whole into the
// other render target. Besides the position and the picture's texture
// coordinates it hands on the point in target coordinates: pixels of the
// 1024 x 768 picture with y counted from the top, as the wave's centre is
// given. (The field also offers "globalTransform", the back-buffer size; the
// ring is measured in picture pixels and does not need it.)
in vec3 aPosition;
in vec2 aTexCoord0;
uniform mat4 mModelViewProj;
out vec4 vTexCoord0;
out vec4 vTexCoord1;

const float kPictureHeight = 768.0;

void main()
{
    gl_Position = mModelViewProj * vec4(aPosition, 1.0);
    vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);
    vTexCoord1 = vec4(aPosition.x, kPictureHeight - aPosition.y, 0.0, 1.0);
}
