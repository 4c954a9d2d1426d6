// A fish's silhouette for colour-coded picking, vertex stage: skinned on the
// graphics card as SkinningDefault is (mBonesArray, mViewProj).
in vec3 aPosition;
in vec4 aWeights;
in vec4 aIndices;
uniform mat4 mViewProj;
uniform vec4 mBonesArray[249];

void main()
{
    vec4 position = vec4(aPosition, 1.0);
    vec3 skinned = vec3(0.0);
    for (int k = 0; k < 4; ++k) {
        int first = 3 * int(aIndices[k]);
        skinned += aWeights[k] * vec3(dot(mBonesArray[first], position), dot(mBonesArray[first + 1], position),
                                      dot(mBonesArray[first + 2], position));
    }
    gl_Position = mViewProj * vec4(skinned, 1.0);
}
