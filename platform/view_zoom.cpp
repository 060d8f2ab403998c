#include "platform/view_zoom.h"

// Stand-in for the score rendering's zoom state (see view_zoom.h).
ViewZoomState ViewZoom;
