// Colour-coded picking, vertex stage: the position through the world, view
// and projection matrices the caller sets in mModelViewProj.
in vec3 aPosition;
uniform mat4 mModelViewProj;

void main()
{
    gl_Position = mModelViewProj * vec4(aPosition, 1.0);
}
