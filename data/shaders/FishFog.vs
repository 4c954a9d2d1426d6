// A fish in the tank's fog, vertex stage: skinned on the graphics card as
// SkinningDefault is (mBonesArray holds the first three columns of each
// bone's skin matrix, mViewProj takes the skinned point to the screen), lit
// softly from lightPos (a tank point), and fogged as the tank's items are,
// by the water between the glass and the point: its fog factor vFogFactor is
// 1 (no fog) up to fogBorder.x behind the glass along the line of sight, 0
// (all fog colour) beyond fogBorder.y, linear between. The glass is the
// screen plane, which passes through the tank's origin; the air between the
// eye and the glass does not fog.
in vec3 aPosition;
in vec4 aWeights;
in vec4 aIndices;
in vec3 aNormal;
in vec2 aTexCoord0;
uniform mat4 mViewProj;
uniform vec4 mBonesArray[249];
uniform vec4 fogBorder;
uniform vec4 lightPos;
out vec4 vDiffuse;
out vec4 vTexCoord0;
out float vFogFactor;

void main()
{
    vec4 position = vec4(aPosition, 1.0);
    vec3 skinned = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        int first = 3 * int(aIndices[k]);
        vec4 x = mBonesArray[first], y = mBonesArray[first + 1], z = mBonesArray[first + 2];
        skinned += aWeights[k] * vec3(dot(x, position), dot(y, position), dot(z, position));
        normal += aWeights[k] * vec3(dot(x.xyz, aNormal), dot(y.xyz, aNormal), dot(z.xyz, aNormal));
    }
    vec4 clip = mViewProj * vec4(skinned, 1.0);
    gl_Position = clip;
    vec3 towardsLight = lightPos.xyz - skinned;
    float lit = 0.0;
    if (length(normal) > 0.0 && length(towardsLight) > 0.0)
        lit = max(dot(normalize(normal), normalize(towardsLight)), 0.0);
    vDiffuse = vec4(vec3(0.8 + 0.2 * lit), 1.0);
    vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);
    float glass = (mViewProj * vec4(0.0, 0.0, 0.0, 1.0)).w;
    float span = max(fogBorder.y - fogBorder.x, 0.001);
    vFogFactor = clamp((fogBorder.y - (clip.w - glass)) / span, 0.0, 1.0);
}
