// The shine of a dropped coin or shell, vertex stage: the model placed by
// mModelView and projected by mProjection, lit from above, with a warm
// highlight where its face turns to the viewer; the skin is the fixed
// pipeline's.
in vec3 aPosition;
in vec3 aNormal;
in vec2 aTexCoord0;
uniform mat4 mModelView;
uniform mat4 mProjection;
out vec4 vDiffuse;
out vec4 vTexCoord0;

void main()
{
    vec4 placed = mModelView * vec4(aPosition, 1.0);
    gl_Position = mProjection * placed;
    vec3 normal = normalize((mModelView * vec4(aNormal, 0.0)).xyz);
    float light = 0.6 + 0.4 * abs(normal.y);
    float shine = pow(abs(normal.z), 8.0);
    vDiffuse = vec4(min(vec3(light) + shine * vec3(1.0, 0.9, 0.5), vec3(1.0)), 1.0);
    vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);
}
