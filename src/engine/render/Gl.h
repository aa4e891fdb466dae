#pragma once
// The one place GL ES 3.0 is included from.
#include <GLES3/gl3.h>
