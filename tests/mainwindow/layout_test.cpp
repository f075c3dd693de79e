/*
 * Checks the arithmetic that places the main window's labels and lists: client size and font
 * measurements go in as a LayoutInput, rectangles and a generation count come out. The second
 * argument of ComputeLayout is the number of generations shown before, with 0 forcing visibility
 * to be applied. Expected pixels are worked out by hand from the fixed measurements in Input. The
 * last test feeds the result of MinimumClientHeight back into ComputeLayout, so the two must agree
 * to the pixel.
 */
#include "mainwindow/layout.h"

#include <gtest/gtest.h>

namespace norv {
namespace {

LayoutInput Input(int w, int h, char gens = 'A') {
  LayoutInput in;
  in.Width = w;
  in.Height = h;
  in.LabelHeight = 16;
  // One value for all item heights keeps the sums simple: a list of n lines measures n * 16 + 4
  // with its frame.
  in.ItemHeight = in.Item3 = in.Item4 = 16;
  in.Label3Width = 140;
  in.Label4Width = 60;
  in.MainGenerations = gens;
  return in;
}

TEST(LayoutTest, GenerationsBySettingAndHeight) {
  // With setting 'A' the height decides, and 460 is the last height that still gives three
  // generations.
  EXPECT_EQ(ComputeLayout(Input(800, 460), 0).Generations, 3);
  EXPECT_EQ(ComputeLayout(Input(800, 461), 0).Generations, 4);
  EXPECT_EQ(ComputeLayout(Input(800, 900, '3'), 0).Generations, 3);
  EXPECT_EQ(ComputeLayout(Input(800, 200, '4'), 0).Generations, 4);
  // Visibility is applied only when the generations change, or when forced by 0.
  EXPECT_TRUE(ComputeLayout(Input(800, 461), 3).ApplyVisibility);
  EXPECT_FALSE(ComputeLayout(Input(800, 461), 4).ApplyVisibility);
  EXPECT_TRUE(ComputeLayout(Input(800, 300), 0).ApplyVisibility);
}

TEST(LayoutTest, FourGenerationGeometry) {
  // ListBox3 starts at 240, so R = 600 - 240 - 33 = 327 and 6R/10 = 196. ListBox4 starts at 240 +
  // 196 + 6 + 18 = 460 and ends 5 pixels above the edge: 135.
  Layout l = ComputeLayout(Input(800, 600), 0);
  EXPECT_EQ(l.LabelA, (Rect{6, 22, 0, 16}));
  EXPECT_EQ(l.LabelB, (Rect{406, 22, 0, 16}));
  EXPECT_EQ(l.ListBoxA, (Rect{6, 40, 392, 100}));
  EXPECT_EQ(l.ListBoxB, (Rect{406, 40, 392, 100}));
  EXPECT_EQ(l.Label1, (Rect{6, 146, 0, 16}));
  EXPECT_EQ(l.ListBox1, (Rect{6, 164, 392, 52}));
  EXPECT_EQ(l.ListBox2, (Rect{406, 164, 392, 52}));
  EXPECT_EQ(l.Label3, (Rect{330, 222, 140, 16}));
  EXPECT_EQ(l.ListBox3, (Rect{30, 240, 740, 196}));
  EXPECT_EQ(l.Label4, (Rect{370, 442, 60, 16}));
  EXPECT_EQ(l.ListBox4, (Rect{30, 460, 740, 135}));
}

TEST(LayoutTest, ThreeGenerationsStartWithParentsAndUseTheActualHeight) {
  LayoutInput in = Input(640, 400);
  // Whole items only: 16-pixel lines inside a 4-pixel frame.
  in.ActualHeight = [](int requested, int item) { return (requested - 4) / item * item + 4; };
  Layout l = ComputeLayout(in, 0);
  EXPECT_EQ(l.Generations, 3);
  EXPECT_EQ(l.Label1, (Rect{6, 22, 0, 16}));
  EXPECT_EQ(l.ListBox1, (Rect{6, 40, 312, 52}));
  // y = 98 for Label3, 116 for the list; R = 400 - 116 - 33 = 251, 6R/10 = 150.
  EXPECT_EQ(l.ListBox3, (Rect{30, 116, 580, 150}));
  // The list shows 9 whole lines: 148 pixels, so Label4 comes at 116 + 148 + 6.
  EXPECT_EQ(l.Label4.Y, 270);
  EXPECT_EQ(l.ListBox4, (Rect{30, 288, 580, 107}));
}

TEST(LayoutTest, TinyWindowKeepsOneLineInEachLowerList) {
  // Here R = 120 - 116 - 33 is negative, so both lists fall back to one line and its frame, 16 + 4
  // = 20.
  Layout l = ComputeLayout(Input(200, 120), 0);
  EXPECT_EQ(l.ListBox3.H, 20);
  EXPECT_EQ(l.ListBox4.H, 20);
}

TEST(LayoutTest, MinimumHeightKeepsLinesOfBothLowerLists) {
  for (char gens : {'A', '3', '4'}) {
    // For '3', 6R/10 reaches 52 at R = 87, so h = 116 + 33 + 87 = 236. One pixel less gives 51,
    // which the check of h - 1 relies on.
    const int h = MinimumClientHeight(Input(600, 0, gens), 3, 2);
    const Layout at = ComputeLayout(Input(600, h, gens), 0);
    EXPECT_GE(at.ListBox3.H, 3 * 16 + 4) << gens;
    EXPECT_GE(at.ListBox4.H, 2 * 16 + 4) << gens;
    EXPECT_LE(at.ListBox4.Y + at.ListBox4.H, h) << gens;  // nothing below the window's edge
    const Layout below = ComputeLayout(Input(600, h - 1, gens), 0);
    EXPECT_TRUE(below.ListBox3.H < 3 * 16 + 4 || below.ListBox4.H < 2 * 16 + 4) << gens;
  }
  // Four generations need the room of the grandparents' lists too.
  EXPECT_GT(MinimumClientHeight(Input(600, 0, '4'), 3, 2),
            MinimumClientHeight(Input(600, 0, '3'), 3, 2) + 6 * 16);
}

}  // namespace
}  // namespace norv
