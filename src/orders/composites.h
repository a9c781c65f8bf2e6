// composites.h -- the composites: effects made of other procedures one after another, written once
// for both forms. A form's source includes it inside its own namespace (vx in motion_effects.cpp,
// vx::reference in effects_reference.cpp), after its addToWindow(plane, amount), so that each
// composite runs the steps of its own form: the fast composites the fast steps, the plain ones the
// plain steps. Hence no include guard and no includes of its own: every other source takes the
// composites from effects.h or effects_reference.h.

// One of three interferences, by one draw of random(3).
void randomInterference(PlanePtr plane) {
  switch (random(3)) {
    case 0:
      interferenceX(plane);
      break;
    case 1:
      interferenceY(plane);
      break;
    default:
      interferenceXPlusY(plane);
      break;
  }
}

void rZoom(PlanePtr plane) {
  zoom(plane);
  addRandomValues(plane);
}

void complexMechano(PlanePtr plane) {
  zoom(plane);
  randomInterference(plane);
  destructionOfStructure(plane);
}

void complexIceScroll(PlanePtr plane) {
  zoom(plane);
  addRandomValues(plane);
  randomInterference(plane);
  randomInterference(plane);  // a second, independent draw
  increasingPlasma(plane);
}

void plasmaClouds(PlanePtr plane) {
  addToWindow(plane, 16);
  increasingPlasma(plane);
}

// The ring just outside the window, which increasingPlasma reads too, is not shifted.
void increasingPlasmaShifted(PlanePtr plane) {
  addToWindow(plane, 128);
  increasingPlasma(plane);
  addToWindow(plane, 128);
}
