#pragma once
// Drawing in a presentation space beyond rectangles, lines and plain text:
// the current position, boxes, polylines, arcs, single pixels, the mixes and
// patterns that say how colours meet what is there, borders, inverted
// rectangles, and text placed at the current position or character by
// character. Coordinates are the space's window's, in pixels, origin at its
// bottom left; what falls outside the space's visible area draws nothing.
#include <platform/pm.h>

// What the drawing calls answer: GPI_OK, or GPI_ERROR (bad space, missing
// pointer, a value outside its range), drawing nothing then.
#define GPI_ERROR 0
#define GPI_OK 1

// Fixed-point numbers: 16 bits of integer and 16 of fraction.
#define MAKEFIXED(intpart, fractpart) ((FIXED)(((LONG)(intpart) << 16) + (LONG)(fractpart)))
#define FIXEDINT(fx) ((SHORT)((FIXED)(fx) >> 16))
#define FIXEDFRAC(fx) ((USHORT)((FIXED)(fx) & 0xFFFF))

// GpiBox and GpiFullArc: what of the figure is drawn.
#define DRO_FILL 1         // the inside, in the pattern
#define DRO_OUTLINE 2      // the edge, in the line type
#define DRO_OUTLINEFILL 3  // both

// GpiSetMix: how the colour drawn meets each pixel under it (S the colour,
// D the pixel, bit by bit).
#define FM_ERROR (-1)
#define FM_DEFAULT 0  // FM_OVERPAINT
#define FM_OR 1
#define FM_OVERPAINT 2  // S
#define FM_XOR 4
#define FM_LEAVEALONE 5  // D
#define FM_AND 6
#define FM_SUBTRACT 7     // D and not S
#define FM_MASKSRCNOT 8   // S and not D
#define FM_ZERO 9         // black
#define FM_NOTMERGESRC 10 // not (S or D)
#define FM_NOTXORSRC 11
#define FM_INVERT 12      // not D
#define FM_MERGESRCNOT 13 // S or not D
#define FM_NOTCOPYSRC 14  // not S
#define FM_MERGENOTSRC 15 // not S or D
#define FM_NOTMASKSRC 16  // not (S and D)
#define FM_ONE 17         // white

// GpiSetBackMix: what the pixels a pattern leaves clear become.
#define BM_ERROR (-1)
#define BM_DEFAULT 0  // BM_LEAVEALONE
#define BM_OR 1
#define BM_OVERPAINT 2  // the back colour
#define BM_XOR 4
#define BM_LEAVEALONE 5  // unchanged

// GpiSetPattern: the 8 × 8 patterns areas are filled with, fixed to the
// screen so that neighbouring fills line up.
#define PATSYM_ERROR (-1)
#define PATSYM_DEFAULT 0  // PATSYM_SOLID
#define PATSYM_DENSE1 1   // DENSE1 to DENSE8: ever fewer pixels set
#define PATSYM_DENSE2 2
#define PATSYM_DENSE3 3
#define PATSYM_DENSE4 4
#define PATSYM_DENSE5 5
#define PATSYM_DENSE6 6
#define PATSYM_DENSE7 7
#define PATSYM_DENSE8 8
#define PATSYM_VERT 9
#define PATSYM_HORIZ 10
#define PATSYM_DIAG1 11  // DIAG1 and DIAG2 rise to the right, DIAG3 and DIAG4 fall
#define PATSYM_DIAG2 12
#define PATSYM_DIAG3 13
#define PATSYM_DIAG4 14
#define PATSYM_NOSHADE 15  // every pixel clear
#define PATSYM_SOLID 16
#define PATSYM_HALFTONE 17
#define PATSYM_HATCH 18
#define PATSYM_DIAGHATCH 19
#define PATSYM_BLANK 64  // every pixel clear

// GpiSetLineType. Lines are drawn one pixel wide whatever GpiSetLineWidth
// holds, as cosmetic lines are on a screen.
#define LINETYPE_ERROR (-1)
#define LINETYPE_DEFAULT 0  // LINETYPE_SOLID
#define LINETYPE_DOT 1
#define LINETYPE_SHORTDASH 2
#define LINETYPE_DASHDOT 3
#define LINETYPE_DOUBLEDOT 4
#define LINETYPE_LONGDASH 5
#define LINETYPE_DASHDOUBLEDOT 6
#define LINETYPE_SOLID 7
#define LINETYPE_INVISIBLE 8
#define LINETYPE_ALTERNATE 9  // every other pixel

#define LINEWIDTH_ERROR (-1)
#define LINEWIDTH_DEFAULT 0
#define LINEWIDTH_NORMAL MAKEFIXED(1, 0)
#define LINEWIDTH_THICK MAKEFIXED(2, 0)

// GpiPtVisible
#define PVIS_ERROR 0
#define PVIS_INVISIBLE 1
#define PVIS_VISIBLE 2

// GpiQueryPel on a pixel outside the visible area, or a bad space.
#define CLR_NOINDEX (-254)

// GpiCharStringPosAt options.
#define CHS_OPAQUE 0x0001     // the rectangle is filled with the back colour first
#define CHS_VECTOR 0x0002     // alAdx gives each character's advance
#define CHS_LEAVEPOS 0x0008   // the current position stays where it was
#define CHS_CLIP 0x0010       // nothing outside the rectangle
#define CHS_UNDERSCORE 0x0200
#define CHS_STRIKEOUT 0x0400

// GpiQueryTextBox: the points it answers, from the start of the text on
// the baseline.
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4  // where the next text would start
#define TXTBOX_COUNT 5

// WinDrawBorder: the border's sides and how its inside is drawn.
#define DB_PATCOPY 0x0000    // the sides in the border colour
#define DB_PATINVERT 0x0001  // the sides invert what is there
#define DB_DESTINVERT 0x0002 // the same, whatever the colour
#define DB_AREAMIXMODE 0x0003  // the sides in the space's colour and mix
#define DB_ROP 0x0007        // the bits above that choose how the sides draw
#define DB_INTERIOR 0x0008   // the inside is filled with the interior colour
#define DB_AREAATTRS 0x0010  // the colours are the space's (colour, back colour)
#define DB_STANDARD 0x0100   // the width and height are multiplied by the system border's

// FONTMETRICS.fsDefn, fsType, fsSelection
#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_GENERIC 0x8000
#define FM_TYPE_FIXED 0x0001
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_BOLD 0x0020
#define FACESIZE 32

// Logical fonts: GpiCreateLogFont gives a font a local identifier (1 to 254)
// that GpiSetCharSet makes the space's; LCID_DEFAULT is the window's font
// again. Faces are asked for by name, and their size is the nearest whole
// point size: from lMaxBaselineExt (in pixels) when it is given, else the
// window font's, and from GpiSetCharBox's height, which sets the em box
// (its width follows the height).
#define LCID_DEFAULT 0
#define LCID_ALL (-1)
#define FONT_DEFAULT 1
#define FONT_MATCH 2
#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020
#define FATTR_TYPE_FIXED 0x0001
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0010
#define FATTR_FONTUSE_TRANSFORMABLE 0x0020

// Regions: sets of rectangles in a space's window coordinates (right and
// top edges excluded), reached by handle, for clipping what a space draws.
// A region set as a space's clip region stays that space's until it is
// replaced: GpiDestroyRegion and GpiCombineRegion's target refuse it meanwhile.
#define RGN_ERROR 0
#define RGN_NULL 1
#define RGN_RECT 2
#define RGN_COMPLEX 3
#define CRGN_OR 1
#define CRGN_COPY 2
#define CRGN_XOR 4
#define CRGN_AND 6
#define CRGN_DIFF 7
#define HRGN_ERROR ((HRGN)-1)

// WinScrollWindow
#define SW_SCROLLCHILDREN 0x0001  // the children move with what is scrolled
#define SW_INVALIDATERGN 0x0002   // what is left to repaint is invalidated

// Device contexts and the spaces made on them. A memory device context's
// space draws into the bitmap GpiSetBitmap sets in it; one on a window's
// device context draws on the window, as a space from WinGetPS does, for as
// long as it lives. Units are pixels: PU_PELS, or PU_ARBITRARY, which is the
// same here.
#define OD_MEMORY 8
#define DEV_ERROR 0
#define DEV_OK 1
#define PU_ARBITRARY 0x0004
#define PU_PELS 0x0008
#define GPIT_NORMAL 0x0000
#define GPIT_MICRO 0x1000
#define GPIA_NOASSOC 0x0000
#define GPIA_ASSOC 0x4000

// GpiConvert's coordinate spaces. With pixels as units and no transforms
// they are all the window's (a memory space's: its bitmap's) coordinates.
#define CVTC_WORLD 1
#define CVTC_MODEL 2
#define CVTC_DEFAULTPAGE 3
#define CVTC_PAGE 4
#define CVTC_DEVICE 5

// GpiCreateBitmap and GpiBitBlt.
#define CBM_INIT 0x0004  // the bitmap takes the pixels given
#define HBM_ERROR ((HBITMAP)-1)  // what GpiSetBitmap answers on a mistake
#define BBO_OR 0      // how rows and columns merge when a copy shrinks: ignored,
#define BBO_AND 1     // the nearest one is taken
#define BBO_IGNORE 2
// Raster operations: bit (P << 2 | S << 1 | D) of the value is the result for
// a pixel of the pattern P, the source S and the target D.
#define ROP_SRCCOPY 0x00CC
#define ROP_SRCPAINT 0x00EE
#define ROP_SRCAND 0x0088
#define ROP_SRCINVERT 0x0066
#define ROP_SRCERASE 0x0044
#define ROP_NOTSRCCOPY 0x0033
#define ROP_NOTSRCERASE 0x0011
#define ROP_MERGECOPY 0x00C0
#define ROP_MERGEPAINT 0x00BB
#define ROP_PATCOPY 0x00F0
#define ROP_PATPAINT 0x00FB
#define ROP_PATINVERT 0x005A
#define ROP_DSTINVERT 0x0055
#define ROP_ZERO 0x0000
#define ROP_ONE 0x00FF

#ifndef RC_INVOKED
typedef LONG FIXED;
typedef LHANDLE HDC;
typedef LHANDLE HMF;
typedef LHANDLE HRGN;
typedef HRGN* PHRGN;
typedef PSZ* PDEVOPENDATA;
typedef SIZEL* PSIZEL;

typedef struct _SIZEF {
  FIXED cx;
  FIXED cy;
} SIZEF, *PSIZEF;

typedef struct _STR8 {
  CHAR str[8];
} STR8, *PSTR8;

typedef struct _FATTRS {
  USHORT usRecordLength;
  USHORT fsSelection;
  LONG lMatch;
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lMaxBaselineExt;
  LONG lAveCharWidth;
  USHORT fsType;
  USHORT fsFontUse;
} FATTRS, *PFATTRS;

// The bitmap GpiCreateBitmap makes: cbFix counts the fields given, at least
// cx to cBitCount. The pixels of CBM_INIT are rows from the bottom, each
// padded to 4 bytes, of 24 bits (blue, green, red) or 32 (blue, green, red,
// unused) each.
typedef struct _BITMAPINFOHEADER2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
} BITMAPINFOHEADER2, *PBITMAPINFOHEADER2;

typedef struct _RGB2 {
  BYTE bBlue;
  BYTE bGreen;
  BYTE bRed;
  BYTE fcOptions;
} RGB2;

typedef struct _BITMAPINFO2 {
  ULONG cbFix;
  ULONG cx;
  ULONG cy;
  USHORT cPlanes;
  USHORT cBitCount;
  ULONG ulCompression;
  ULONG cbImage;
  ULONG cxResolution;
  ULONG cyResolution;
  ULONG cclrUsed;
  ULONG cclrImportant;
  USHORT usUnits;
  USHORT usReserved;
  USHORT usRecording;
  USHORT usRendering;
  ULONG cSize1;
  ULONG cSize2;
  ULONG ulColorEncoding;
  ULONG ulIdentifier;
  RGB2 argbColor[1];
} BITMAPINFO2, *PBITMAPINFO2;
typedef FIXED* PFIXED;

// The ellipse GpiFullArc draws around the current position, multiplied: it
// passes through (P, S) and (R, Q) from its centre. The default 1, 1, 0, 0 is
// a circle of the multiplier's radius.
typedef struct _ARCPARAMS {
  LONG lP;
  LONG lQ;
  LONG lR;
  LONG lS;
} ARCPARAMS, *PARCPARAMS;

typedef struct _PANOSE {
  BYTE bFamilyType;
  BYTE bSerifStyle;
  BYTE bWeight;
  BYTE bProportion;
  BYTE bContrast;
  BYTE bStrokeVariation;
  BYTE bArmStyle;
  BYTE bLetterform;
  BYTE bMidline;
  BYTE bXHeight;
  BYTE fbPassedISO;
  BYTE fbFailedISO;
} PANOSE;

// What GpiQueryFontMetrics tells of the space's font, in pixels.
typedef struct _FONTMETRICS {
  CHAR szFamilyname[FACESIZE];
  CHAR szFacename[FACESIZE];
  USHORT idRegistry;
  USHORT usCodePage;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lMaxAscender;
  LONG lMaxDescender;
  LONG lLowerCaseAscent;
  LONG lLowerCaseDescent;
  LONG lInternalLeading;
  LONG lExternalLeading;
  LONG lAveCharWidth;
  LONG lMaxCharInc;
  LONG lEmInc;
  LONG lMaxBaselineExt;
  SHORT sCharSlope;
  SHORT sInlineDir;
  SHORT sCharRot;
  USHORT usWeightClass;
  USHORT usWidthClass;
  SHORT sXDeviceRes;
  SHORT sYDeviceRes;
  SHORT sFirstChar;
  SHORT sLastChar;
  SHORT sDefaultChar;
  SHORT sBreakChar;
  SHORT sNominalPointSize;  // in tenths of a point
  SHORT sMinimumPointSize;
  SHORT sMaximumPointSize;
  USHORT fsType;
  USHORT fsDefn;
  USHORT fsSelection;
  USHORT fsCapabilities;
  LONG lSubscriptXSize;
  LONG lSubscriptYSize;
  LONG lSubscriptXOffset;
  LONG lSubscriptYOffset;
  LONG lSuperscriptXSize;
  LONG lSuperscriptYSize;
  LONG lSuperscriptXOffset;
  LONG lSuperscriptYOffset;
  LONG lUnderscoreSize;
  LONG lUnderscorePosition;
  LONG lStrikeoutSize;
  LONG lStrikeoutPosition;
  SHORT sKerningPairs;
  SHORT sFamilyClass;
  LONG lMatch;
  LONG FamilyNameAtom;
  LONG FaceNameAtom;
  PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;

#ifdef __cplusplus
extern "C" {
#endif

// The current position: where GpiLine, GpiPolyLine, GpiBox and GpiCharString
// start and GpiFullArc centres; a new space has it at (0, 0).
PM_EXPORT BOOL GpiSetCurrentPosition(HPS hps, const POINTL* pptlPoint);
PM_EXPORT BOOL GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
// Lines from the current position through each point; the current position
// ends at the last. A corner pixel is drawn once, so FM_XOR leaves no gaps.
PM_EXPORT LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints);
// The box with the current position and *pptlPoint at opposite corners,
// both edges included; lHRound and lVRound are the full width and height of
// the ellipse that rounds its corners (no rounding when either is 0, at most
// the box's). The current position stays.
PM_EXPORT LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound, LONG lVRound);
PM_EXPORT BOOL GpiSetArcParams(HPS hps, const ARCPARAMS* parcpArcParams);
PM_EXPORT BOOL GpiQueryArcParams(HPS hps, PARCPARAMS parcpArcParams);
// The ellipse of the arc parameters times fxMultiplier (0 to 255) around the
// current position, which stays. GPI_ERROR for radii beyond 32767 pixels.
PM_EXPORT LONG GpiFullArc(HPS hps, LONG lControl, FIXED fxMultiplier);
// The arc of the circle through the current position, aptlPoints[0] and
// aptlPoints[1], from the first to the last, which becomes the current
// position; a straight line when the three are in a line.
PM_EXPORT LONG GpiPointArc(HPS hps, const POINTL* aptlPoints);
// One pixel in the colour and mix; GpiQueryPel answers the colour that draws
// as it shows (the nearest index in index mode), CLR_NOINDEX where the space
// cannot see.
PM_EXPORT LONG GpiSetPel(HPS hps, const POINTL* pptlPoint);
PM_EXPORT LONG GpiQueryPel(HPS hps, const POINTL* pptlPoint);
// Fills what the space can see with CLR_BACKGROUND (white in RGB mode).
PM_EXPORT BOOL GpiErase(HPS hps);
PM_EXPORT LONG GpiPtVisible(HPS hps, const POINTL* pptlPoint);

PM_EXPORT BOOL GpiSetMix(HPS hps, LONG lMixMode);
PM_EXPORT LONG GpiQueryMix(HPS hps);
// The colour of the pixels a pattern leaves clear, and how they draw.
PM_EXPORT BOOL GpiSetBackColor(HPS hps, LONG lColor);
PM_EXPORT LONG GpiQueryBackColor(HPS hps);
PM_EXPORT BOOL GpiSetBackMix(HPS hps, LONG lMixMode);
PM_EXPORT LONG GpiQueryBackMix(HPS hps);
PM_EXPORT BOOL GpiSetPattern(HPS hps, LONG lPatternSymbol);
PM_EXPORT LONG GpiQueryPattern(HPS hps);
PM_EXPORT BOOL GpiSetLineType(HPS hps, LONG lLineType);
PM_EXPORT LONG GpiQueryLineType(HPS hps);
PM_EXPORT BOOL GpiSetLineWidth(HPS hps, FIXED fxLineWidth);
PM_EXPORT FIXED GpiQueryLineWidth(HPS hps);

// Text from the current position, which ends after it.
PM_EXPORT LONG GpiCharString(HPS hps, LONG lCount, PCCH pchString);
// Text from *pptlStart with the CHS_ options; prclRect (needed by CHS_OPAQUE
// and CHS_CLIP) in window coordinates; alAdx the advance of each character
// with CHS_VECTOR.
PM_EXPORT LONG GpiCharStringPosAt(HPS hps, const POINTL* pptlStart, const RECTL* prclRect, ULONG flOptions,
                                  LONG lCount, PCCH pchString, const LONG* alAdx);
// The corners of the text's box and where the next text would start, from
// its start on the baseline: lCount2 of the TXTBOX_COUNT points.
PM_EXPORT BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2, PPOINTL aptlPoints);
// Fills the first lMetricsLength bytes of *pfmMetrics.
PM_EXPORT BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);

// A memory device context (lType OD_MEMORY, the rest unused); DevCloseDC
// refuses while a space is made on it.
PM_EXPORT HDC DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData, HDC hdcComp);
PM_EXPORT HMF DevCloseDC(HDC hdc);
// The window's device context: the same one each time, until the window goes.
PM_EXPORT HDC WinOpenWindowDC(HWND hwnd);
PM_EXPORT HDC WinQueryWindowDC(HWND hwnd);
// A space on the device context (one at a time); psizlSize is not used, as
// the units are pixels.
PM_EXPORT HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions);
// The points from one coordinate space to another: as they are, see CVTC_.
PM_EXPORT BOOL GpiConvert(HPS hps, LONG lSrc, LONG lTarg, LONG lCount, PPOINTL aptlPoints);
// Only for spaces from GpiCreatePS. The bitmap set in it is free again.
PM_EXPORT BOOL GpiDestroyPS(HPS hps);

// A bitmap of 1 to 4096 pixels either way, black, or with the CBM_INIT
// pixels; pbmiInfoTable is not used, as no format takes a colour table.
PM_EXPORT HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* pbmpNew, ULONG flOptions, const BYTE* pbInitData,
                                  const BITMAPINFO2* pbmiInfoTable);
// Sets the bitmap a memory space draws into (NULLHANDLE for none) and
// answers the one set before; a bitmap is set in one space at a time. Its
// pixels are opaque once set.
PM_EXPORT HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
// Copies from the source space (none for lCount 2) to the target:
// aptlPoints[0] and [1] are the target's bottom left and top right (that
// excluded), [2] the source's bottom left, [3] its top right when it is
// stretched; lRop combines the pattern, the source and the target.
PM_EXPORT LONG GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, const POINTL* aptlPoints, LONG lRop,
                         ULONG flOptions);

// FONT_MATCH, or FONT_DEFAULT when no face is named and the window's is
// taken; GPI_ERROR for an identifier outside 1 to 254 or in use. The face
// stands in for the name when the machine lacks it.
PM_EXPORT LONG GpiCreateLogFont(HPS hps, const STR8* pName, LONG lLcid, const FATTRS* pfatAttrs);
PM_EXPORT BOOL GpiSetCharSet(HPS hps, LONG llcid);
PM_EXPORT LONG GpiQueryCharSet(HPS hps);
// LCID_ALL deletes them all; the space's font goes back to the window's when
// its own is deleted.
PM_EXPORT BOOL GpiDeleteSetId(HPS hps, LONG lLcid);
PM_EXPORT BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox);

// A region of the rectangles (none: an empty one); NULLHANDLE on a mistake.
PM_EXPORT HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles);
// hrgnDest becomes hrgnSrc1 combined with hrgnSrc2 (not used by CRGN_COPY);
// answers the complexity of the result.
PM_EXPORT LONG GpiCombineRegion(HPS hps, HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, LONG lMode);
// Drawing in the space is clipped to the region as well (NULLHANDLE: to its
// window alone again); the region set before is answered in *phrgnOld.
PM_EXPORT LONG GpiSetClipRegion(HPS hps, HRGN hrgn, PHRGN phrgnOld);
PM_EXPORT BOOL GpiDestroyRegion(HPS hps, HRGN hrgn);
// Fills the region in the space's colour, mix and pattern.
PM_EXPORT LONG GpiPaintRegion(HPS hps, HRGN hrgn);

// Moves what the window shows of prclScroll (all of it when null) by dx, dy,
// inside prclClip as well when given. What is left to repaint (uncovered,
// or moved from where the window could not be seen) is answered in
// hrgnUpdate and prclUpdate when given, and invalidated with
// SW_INVALIDATERGN; the answer is its complexity (RGN_ERROR on a mistake).
PM_EXPORT LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip,
                               HRGN hrgnUpdate, PRECTL prclUpdate, ULONG fsScroll);

// Inverts each pixel of the rectangle.
PM_EXPORT BOOL WinInvertRect(HPS hps, const RECTL* prcl);
// A border cx wide on the left and right sides and cy high on the top and
// bottom, inside the rectangle; the inside too with DB_INTERIOR.
PM_EXPORT BOOL WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                             ULONG flCmd);

#ifdef __cplusplus
}
#endif
#endif  // RC_INVOKED
