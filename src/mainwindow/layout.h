#pragma once
// Where the lists and labels of the main window go for a given client size.
namespace norv {

struct Rect {
  int X = 0, Y = 0, W = 0, H = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct LayoutInput {
  int Width = 0, Height = 0;   // client area
  int LabelHeight = 0;         // T: height of the Parents label
  int ItemHeight = 0;          // I: item height of ListBox1
  int Item3 = 0, Item4 = 0;    // item heights of ListBox3 and ListBox4
  int Label3Width = 0, Label4Width = 0;  // natural widths of the centred labels
  // Height the Individuals list really takes for a requested height (it shows whole
  // items only); by default the requested one.
  int (*ActualHeight)(int requested, int item) = nullptr;
  char MainGenerations = 'A';  // 'A' by size, '3' or '4'
};

struct Layout {
  int Generations = 3;
  // True when the generations differ from those shown before: visibility is applied.
  bool ApplyVisibility = false;
  Rect LabelA, LabelB, ListBoxA, ListBoxB;
  Rect Label1, Label2, ListBox1, ListBox2;
  Rect Label3, ListBox3, Label4, ListBox4;
};

int GenerationsFor(char mainGenerations, int clientHeight);

// shownGenerations is the layout applied last (0 forces visibility to be applied).
Layout ComputeLayout(const LayoutInput& in, int shownGenerations);

// The smallest client height (in.Height is ignored) at which the Individuals list shows
// lines3 lines and the Children list lines4, with the generations in.MainGenerations asks
// for at that height: every list stays usable, scrolling the rest.
int MinimumClientHeight(LayoutInput in, int lines3, int lines4);

}  // namespace norv
