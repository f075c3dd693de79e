/*
 * Stacks the main window's labels and lists from top to bottom by plain arithmetic. A running y
 * carries the end of each row into the next, so the order of the steps matters.
 * MinimumClientHeight repeats the same computation for growing heights until both lower lists are
 * tall enough.
 */
#include "mainwindow/layout.h"

namespace norv {

int GenerationsFor(char mainGenerations, int clientHeight) {
  if (mainGenerations == '3') return 3;
  if (mainGenerations == '4') return 4;
  return clientHeight > 460 ? 4 : 3;
}

Layout ComputeLayout(const LayoutInput& in, int shownGenerations) {
  Layout out;
  const int W = in.Width, H = in.Height, T = in.LabelHeight, I = in.ItemHeight;
  auto actual = [&](int requested, int item) {
    return in.ActualHeight ? in.ActualHeight(requested, item) : requested;
  };
  out.Generations = GenerationsFor(in.MainGenerations, H);
  out.ApplyVisibility = out.Generations != shownGenerations;

  const int left = 6, right = W / 2 + 6, C = W / 2 - 12 + 4;
  const int h3 = 3 * I + 4, h6 = 6 * I + 4;
  int y = 22;
  if (out.Generations == 4) {
    out.LabelA = {left, y, 0, T};
    out.LabelB = {right, y, 0, T};
    y += T + 2;
    out.ListBoxA = {left, y, C, h6};
    out.ListBoxB = {right, y, C, h6};
    y += h6 + 6;  // the grandparents' lists are not cut to whole items
  }
  out.Label1 = {left, y, 0, T};
  out.Label2 = {right, y, 0, T};
  y += T + 2;
  out.ListBox1 = {left, y, C, h3};
  out.ListBox2 = {right, y, C, h3};
  y += h3 + 6;

  out.Label3 = {(W - in.Label3Width) / 2, y, in.Label3Width, T};
  y += T + 2;
  // R is what the two lower lists share once Label4 and the gaps are set aside. With H 500, y 200
  // and T 13, R is 270 and ListBox3 asks for 162.
  const int R = H - y - T - 2 - 15;
  int h = 6 * R / 10;
  if (h < in.Item3) h = in.Item3 + 4;
  out.ListBox3 = {30, y, W - 60, h};
  // Advancing by the height really taken gives ListBox4 whatever ListBox3 cuts off.
  y += actual(h, in.Item3) + 6;

  out.Label4 = {(W - in.Label4Width) / 2, y, in.Label4Width, T};
  y += T + 2;
  h = H - y - 5;
  if (h < in.Item4) h = in.Item4 + 4;
  out.ListBox4 = {30, y, W - 60, h};
  return out;
}

int MinimumClientHeight(LayoutInput in, int lines3, int lines4) {
  // Small enough to try every height: the layout is a handful of sums.
  for (in.Height = 0; in.Height < 4096; ++in.Height) {
    const Layout l = ComputeLayout(in, 0);
    if (l.ListBox3.H >= lines3 * in.Item3 + 4 && l.ListBox4.H >= lines4 * in.Item4 + 4)
      return in.Height;
  }
  // Reached when no height below 4096 fits; the result is then 4096.
  return in.Height;
}

}  // namespace norv
