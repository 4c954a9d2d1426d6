// A flat tank item (a decoration's picture) in the tank's fog, vertex stage:
// the position through mModelViewProj; lit softly by lightPos (a tank point)
// on the face the item's model matrix mModel turns towards it; its fog factor
// vFogFactor as FishFog's, by the water between the glass and the point along
// the line of sight, between fogBorder.x (no fog) and fogBorder.y (all fog
// colour). The glass, the screen plane, passes through the tank's origin,
// which lies at inverse(mModel) in the item's own space.
in vec3 aPosition;
in vec4 aDiffuse;
in vec2 aTexCoord0;
uniform mat4 mModelViewProj;
uniform mat4 mModel;
uniform vec4 fogBorder;
uniform vec4 lightPos;
out vec4 vDiffuse;
out vec4 vTexCoord0;
out float vFogFactor;

void main()
{
    vec4 clip = mModelViewProj * vec4(aPosition, 1.0);
    gl_Position = clip;
    vec3 world = (mModel * vec4(aPosition, 1.0)).xyz;
    vec3 facing = mat3(mModel) * vec3(0.0, 0.0, 1.0);
    vec3 towardsLight = lightPos.xyz - world;
    float lit = 0.0;
    if (length(facing) > 0.0 && length(towardsLight) > 0.0)
        lit = max(dot(normalize(facing), normalize(towardsLight)), 0.0);
    vDiffuse = aDiffuse * vec4(vec3(0.8 + 0.2 * lit), 1.0);
    vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);
    float glass = (mModelViewProj * (inverse(mModel) * vec4(0.0, 0.0, 0.0, 1.0))).w;
    float span = max(fogBorder.y - fogBorder.x, 0.001);
    vFogFactor = clamp((fogBorder.y - (clip.w - glass)) / span, 0.0, 1.0);
}
