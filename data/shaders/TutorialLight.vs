// The tutorial's turtle in its own light, vertex stage: skinned on the
// graphics card as SkinningDefault is (mBonesArray, mViewProj), passing the
// skinned normal and the picture's coordinates to the pixel stage.
in vec3 aPosition;
in vec4 aWeights;
in vec4 aIndices;
in vec3 aNormal;
in vec2 aTexCoord0;
uniform mat4 mViewProj;
uniform vec4 mBonesArray[249];
out vec3 vNormal;
out vec2 vPicture;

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
    gl_Position = mViewProj * vec4(skinned, 1.0);
    vNormal = normal;
    vPicture = aTexCoord0;
}
