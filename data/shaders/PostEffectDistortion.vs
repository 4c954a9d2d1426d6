// Distortion pass, vertex stage: the position, and the texture coordinates
// shared by the picture (stage 0) and the distortion map (stage 1).
in vec3 aPosition;
in vec2 aTexCoord0;
uniform mat4 mModelViewProj;
out vec4 vTexCoord0;

void main()
{
    gl_Position = mModelViewProj * vec4(aPosition, 1.0);
    vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);
}
