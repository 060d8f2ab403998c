#pragma once
// Stand-in for the score rendering's ViewZoom, which that subsystem owns and sets (page loading,
// the zoom commands). Until it exists both zooms stay 1.

struct ViewZoomState {
    double score = 1.0;          // the score view's zoom
    double handwriting = 1.0;    // the handwriting view's zoom
    bool useHandwriting = false; // drawing uses handwriting when set
    double originX = 0.0;        // paint origin in page units
    double originY = 0.0;
};

extern ViewZoomState ViewZoom;
