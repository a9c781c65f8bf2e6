// order_table.cpp -- the order codes: their names, their actions (executeOrder) and the table of
// effect procedures with its inverse. The only place that gives a code its meaning.
#include "orders/order_table.h"

#include "display/palette.h"
#include "display/presets.h"
#include "display/renderers.h"
#include "orders/effects.h"
#include "state/state.h"
#include "state/text_helpers.h"

namespace vx {

namespace {

// "■" is code page 437 byte 0xFE.
#define MARK "\xFE "

struct NamedCode {
  OrderCode code;
  const char* name;
};

// Names exactly as the program shows them, "pallette" and inner quotes included. Code 135 has an
// action but no name, and 99 and 100 share one name: both as the original program had them.
constexpr NamedCode orderNames[] = {
    {0, "<END>"},
    {1, "Scroll Left"},
    {2, "Scroll Right"},
    {3, "Scroll Down"},
    {4, "Scroll Up"},
    {5, "Color Rotation Up"},
    {6, "Color Rotation Down"},
    {7, "Plasma1"},
    {8, "Plasma2"},
    {9, "Circuit Board"},
    {10, "Add random values"},
    {11, "Decreasing Plasma"},
    {12, "Increasing Plasma"},
    {13, "Complex \"Mechano\""},
    {14, "Interference +X+Y"},
    {15, "Interference +X"},
    {16, "Interference +Y"},
    {17, "Offset Plasma"},
    {18, "Interference -X"},
    {19, "Interference -Y"},
    {20, "Incsort"},
    {21, "Circuit Board 2"},
    {22, "Complex \"Ice Scroll\""},
    {23, "Abstract Plasma Lines"},
    {24, "Grid Increasing Plasma"},
    {25, "Grid Color Rotation Up"},
    {26, "Crystalize"},
    {27, "Plasma Clouds"},
    {28, "Destruction of structure"},
    {29, "Increasing Plasma (shifted)"},
    {30, "Decreasing Bubble Plasma"},
    {32, "<no operation>"},
    {33, "<restart>"},
    {34, "<activate CREATE mode>"},
    {36, "Interference +X*Y"},
    {37, "Interference -X*Y"},
    {48, "<!Pointer not in list!>"},
    {50, "Set start-pallette"},
    {51, "Set Vulcano pallette"},
    {52, "Set Neon pallette"},
    {53, "Set Chrom pallette"},
    {54, "Set Radar pallette"},
    {55, "Set MysticBlue pallette"},
    {56, "Set LightColors pallette"},
    {57, "Set SoftColors pallette"},
    {58, "Set Landscape pallette"},
    {59, "Set Fiktiv pallette"},
    {60, "Set System pallette (6-6-6)"},
    {61, "Set Black-white pallette"},
    {62, "Set Dos default pallette"},
    {63, MARK "Set big window"},
    {64, MARK "Set small window"},
    {99, "Lead back to start image"},
    {100, "Lead back to start image"},
    {101, MARK "Invert Bit 1 of pallette"},
    {102, MARK "Invert Bit 2 of pallette"},
    {103, MARK "Invert Bit 4 of pallette"},
    {104, MARK "Invert Bit 8 of pallette"},
    {105, MARK "Invert Bit 16 of pallette"},
    {106, MARK "Invert Bit 32 of pallette"},
    {109, MARK "Invert active pallette"},
    {111, MARK "Random pallette"},
    {112, MARK "Shift pallette (48)"},
    {116, "Interpolate pallette (up)"},
    {117, "Interpolate pallette (down)"},
    {118, MARK "Interpolate pallette"},
    {128, MARK "Set 2D mode"},
    {129, MARK "Set Voxel-Mode"},
    {130, MARK "Set Line-Mode"},
    {131, MARK "Switch Voxel moving on/off"},
    {132, MARK "Switch Mouse influence on/off"},
    {133, MARK "Set MagicPicture Mode"},
    {134, MARK "Set Star-Mode"},
    {253, MARK "Zoom"},
    {254, MARK "R-Zoom"},
    {255, "<no change>"},
};

#undef MARK

constexpr std::array<EffectProc, 256> buildEffectTable() {
  std::array<EffectProc, 256> t{};
  t[1] = scrollLeft;
  t[2] = scrollRight;
  t[3] = scrollDown;
  t[4] = scrollUp;
  t[5] = colorRotationUp;
  t[6] = colorRotationDown;
  t[7] = plasma1;
  t[8] = plasma2;
  t[9] = circuitBoard;
  t[10] = addRandomValues;
  t[11] = decreasingPlasma;
  t[12] = increasingPlasma;
  t[13] = complexMechano;
  t[14] = interferenceXPlusY;
  t[15] = interferenceX;
  t[16] = interferenceY;
  t[17] = offsetPlasma;
  t[18] = interferenceMinusX;
  t[19] = interferenceMinusY;
  t[20] = incsort;
  t[21] = circuitBoard2;
  t[22] = complexIceScroll;
  t[23] = abstractPlasmaLines;
  t[24] = gridIncreasingPlasma;
  t[25] = gridColorRotationUp;
  t[26] = crystalize;
  t[27] = plasmaClouds;
  t[28] = destructionOfStructure;
  t[29] = increasingPlasmaShifted;
  t[30] = decreasingBubblePlasma;
  t[32] = noOperation;
  t[36] = interferenceXTimesY;
  t[37] = interferenceMinusXTimesY;
  t[99] = leadBackStepwise;
  t[100] = leadBackProportional;
  t[116] = interpolatePaletteUp;
  t[117] = interpolatePaletteDown;
  return t;
}

void selectWindow(const WorkWindow& window) { state.workWindow = window; }

}  // namespace

const std::array<EffectProc, 256> effectTable = buildEffectTable();

Text orderName(OrderCode code) {
  for (const NamedCode& entry : orderNames) {
    if (entry.code == code) return entry.name;
  }
  return "<unknown order " + numberText(code) + ">";
}

OrderCode codeOfEffect(EffectProc effect) {
  if (effect == nullptr) return 48;
  for (int code = 0; code < 256; ++code) {
    if (effectTable[code] == effect) return static_cast<OrderCode>(code);
  }
  return 48;
}

void executeOrder(OrderCode code) {
  // Codes whose table entry is the effect they select (1..30, 32, 36, 37, 99, 100, 116, 117).
  if (effectTable[code] != nullptr) {
    state.currentEffect = effectTable[code];
    return;
  }
  switch (code) {
    case 48: state.currentEffect = noOperation; break;  // selects an effect its entry lacks
    case 50: fadeToPalette(state.startPalette, 50); break;
    case 51: case 52: case 53: case 54: case 55: case 56:
    case 57: case 58: case 59: case 60: case 61: case 62:
      fadeToPalette(presetForOrder(code), 50);
      break;
    case 63: selectWindow(bigWindow); break;
    case 64: selectWindow(smallWindow); break;
    case 101: invertPaletteBits(1); break;
    case 102: invertPaletteBits(2); break;
    case 103: invertPaletteBits(4); break;
    case 104: invertPaletteBits(8); break;
    case 105: invertPaletteBits(16); break;
    case 106: invertPaletteBits(32); break;
    case 109: invertPaletteBits(63); break;
    case 111: randomPalette(); break;
    case 112: shiftPalette(48); break;
    case 118: interpolatePaletteOnce(); break;
    case 128: state.currentRenderer = render2D; break;
    case 129: state.currentRenderer = renderVoxel; break;
    case 130: state.currentRenderer = renderLineView; break;
    case 131: state.voxelMoving = !state.voxelMoving; break;
    case 132: state.mouseInfluence = !state.mouseInfluence; break;
    case 133: state.currentRenderer = renderMagicPicture; break;
    case 134: state.currentRenderer = renderStarView; break;
    case 135: state.currentRenderer = renderSteepVoxel; break;
    case 253: zoom(state.workPlane); break;
    case 254: rZoom(state.workPlane); break;
    default: break;  // 0, 33, 34, 255 and codes without an action change nothing
  }
}

}  // namespace vx
