#pragma once
// His holiday outfits and the things he holds, drawn as part of his frame at
// fixed points of the creature painter's order, in the leaned and scaled body
// frame (origin at the middle of his soles, y up): the devil (tail, horns,
// pitchfork with a toasting marshmallow), the turkey (tail fan, wings,
// snood, orange feet, a pilgrim hat), the masked costume (coveralls, a
// lifting mask with messy hair, a knife), the candy pail and the snack.
// Each painter draws only what the look's costume says and leaves the
// painter's state as it found it.

#include "drawing/creature_frame.h"

class QPainter;

namespace mossbit {

// Behind the body: the turkey's tail fan and far wing, the devil's tail,
// costume ears, horns of kinds nubs and curved.
void drawCostumeBehind(QPainter& p, const CreatureFrame& f);
// On the body: the coveralls, the headband with its horns, the pitchfork.
void drawCostumeOnBody(QPainter& p, const CreatureFrame& f);
// The turkey's orange legs and three-toed feet, in place of his own feet;
// `walkOffset` and `spread` as his feet would have them.
void drawTurkeyFeet(QPainter& p, const CreatureFrame& f, double walkOffset, double spread);
// In front: the turkey's snood and near wings, the pilgrim hat, the mask
// and hair, the candy pail, the knife, the snack.
void drawCostumeInFront(QPainter& p, const CreatureFrame& f);

// The pieces, for the steps above and for tests.
void drawFan(QPainter& p, bool tallMiddle, double W, double H, double Y, double absY, double fan);
void drawWing(bool behind, QPainter& p, double side, double W, double H, double Y, double absY, double flap,
              double flapPhase);
void drawTail(QPainter& p, bool seated, double W, double H, double w, double side, double swish);
void drawHorns(PetView::Costume::Horns kind, QPainter& p, double W, double Hh, double w, double Y);
// The headband hugging the top of his head, just outside his outline.
void drawHeadband(QPainter& p, const CreatureFrame& f);

}  // namespace mossbit
