// Skinning on the graphics card: each vertex moved by up to four bones.
// mBonesArray holds three registers a bone, the first three columns of its
// skin matrix (offset times the node's combined transform); the skinned
// point goes through mViewProj, the world being in the skin matrices. The
// mesh's vertices carry v mirrored already; the fixed pixel stages texture
// and tint them.
in vec3 aPosition;
in vec4 aWeights;
in vec4 aIndices;
in vec2 aTexCoord0;
uniform mat4 mViewProj;
uniform vec4 mBonesArray[249];
out vec4 vDiffuse;
out vec4 vTexCoord0;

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
    vDiffuse = vec4(1.0);
    vTexCoord0 = vec4(aTexCoord0, 0.0, 1.0);
}
