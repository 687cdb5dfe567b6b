// The one place the GL ES 3.0 headers come in (Mesa's GLES library on the desktop, WebGL 2 on the
// web).
#pragma once

#include <GLES3/gl3.h>
