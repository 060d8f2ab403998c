#pragma once
// The score of a page object in the link graph: the belief, between 0.0001 and 0.9999, that the
// object is real. It starts from the object's match distance sharpened by its size, and the best
// supporting links to the kinds that confirm it raise it (a head by a stem reaching beyond its
// heads, a stem by heads and by beams or flags, a beam by stems at its ends, ...). Nothing is
// cached: the passes ask again after every change.

#include <cstdint>

#include "engine/symbols/link_store.h"

inline constexpr double kMinimumScore = 0.0001;
inline constexpr double kMaximumScore = 0.9999;

double ScoreLinkNode(const LinkNode* node);
// The object's match distance, x1024, lower is better.
int32_t GetObjectMatchDistance(int32_t kind, int32_t index);
// e^k, the sharpness of the object's size class, and k itself.
double ObjectPriorFactor(int32_t kind, int32_t index);
double SizeExponent(int32_t kind, int32_t index);
// s / (s + s^(distance / 1024)): 0.5 at a distance of 1024.
double ScoreFromDistance(int32_t distance, double s);
double BoxScoreFromDistance(int32_t distance, int32_t left, int32_t top, int32_t right,
                            int32_t bottom);
// The score of the object alone, before any raise.
double BaseObjectScore(int32_t kind, int32_t index);
// 4 x ((width / space) x (height / space))^0.25: 4 for a box one stave space square.
double StaveRelativeSizeScore(int32_t width, int32_t height);

// The raise of x by one linked object of base score b through a link of cost c (x1024 or real).
double SingleRaise(double x, double b, int32_t cost);
double SingleRaise(double x, double b, double c);
// The raise by the best link of each of two classes.
double TwoClassRaise(double x, double b1, double c1, double b2, double c2);

using ObjectPredicate = int32_t (*)(int32_t kind, int32_t index);
double RaiseByBestLink(const LinkNode* node, ObjectPredicate predicate, double x);
double RaiseByBestLinkOfKind(const LinkNode* node, int32_t kind, double x);
double RaiseByTwoLinkClasses(const LinkNode* node, ObjectPredicate first, ObjectPredicate second,
                             double x);
// A stem that reaches a stave space beyond its outermost heads at either end.
int32_t SegmentExtendsBeyondHeads(const LinkNode* node);

// Link classes.
int32_t IsNoteheadKind(int32_t kind, int32_t index);
int32_t IsRunOrFlagKind(int32_t kind, int32_t index);
int32_t IsBarlineCandidateKind(int32_t kind, int32_t index);
int32_t IsExtendingSegment(int32_t kind, int32_t index);
