// The small vector and matrix routines that the mesh drawing and the bone
// animation share. Matrices follow vectorMath.h: row-major, row vectors
// (p' = p x M), translation in the fourth row, A x B applies A first.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/vectorMath.h"

namespace Engine {

// Scales (x, y, z) to about unit length with one refinement step of a
// bit-level guess, whose constants 1.47 and 0.47 leave it close to 1, not
// exact. A zero vector stays zero.
void fastNormalize(Vector3& v);
// Scales v to the length; a vector whose three components are all 0 is left
// as it is.
void setVectorLength(Vector3& v, float length);
// The lengths of rows 0, 1 and 2 (their first three floats).
Vector3 getAxisLengths(const Matrix4& m);
// Gives rows 0, 1 and 2 those lengths by setVectorLength.
void setAxisLengths(Matrix4& m, const Vector3& lengths);

Matrix4 identityMatrix();

// Inverts an affine matrix (upper 3 x 3 and translation; the fourth column
// is taken as (0, 0, 0, 1)) in place. A matrix whose 3 x 3 part has no
// inverse (determinant 0 or not finite) becomes the identity and false is
// returned: an inverse full of infinities would blow every vertex it
// touches off the screen.
bool invertMatrix(Matrix4& m);

} // namespace Engine
