// The gallery list and the scene table that the rest of the engine reads from "view".
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "graphics/viewer.h"

namespace zorvel {
namespace {

Bytes script(std::initializer_list<std::string_view> lines) {
  Bytes out;
  for (std::string_view l : lines) {
    out.insert(out.end(), l.begin(), l.end());
    out.push_back(0);
  }
  return out;
}

class NoScreen final : public ViewerScreen {
 public:
  void openViewer(std::string_view) override {}
  void viewerIdle() override {}
  void viewerButtonDown(MouseButton) override {}
  void viewerPointerMove(int, int) override {}
  void endGalleryReplay() override {}
};

TEST(ViewerLists, GalleryListAndSceneTableComeFromTheirBlocks) {
  const Bytes s = script({":VIEW_1",
                          "{",
                          "SET:2",
                          "}",
                          "{",
                          "GRA:N,H",
                          "1:cg01,cg02",
                          "x:CG09",
                          "2:CG03",
                          "}",
                          "{",
                          "1:CG04,,CG05",
                          "}",
                          ":VIEW_2",
                          "{",
                          "SET:1",
                          "}",
                          "{",
                          "1:5,sc01,Caption",
                          "2:6,SC02:LABEL",
                          "3:7,",
                          "}"});
  NoScreen screen;
  Viewer v(screen);
  v.readGalleryList(s, "VIEW_1");
  v.readSceneTable(s, "VIEW_2");
  EXPECT_EQ(v.galleryCount(), 4);
  EXPECT_EQ(v.view1Count(), 4);
  EXPECT_EQ(v.galleryIndex("CG02"), 1);
  EXPECT_EQ(v.galleryIndex("CG04"), 3);
  EXPECT_EQ(v.galleryIndex("CG05"), -1);  // after the empty field
  EXPECT_EQ(v.galleryIndex("CG09"), -1);  // not an item line
  EXPECT_EQ(v.sceneFlag("Sc01"), 5);
  // An entry with a label never equals a script name, and one without a scene is not kept.
  EXPECT_EQ(v.sceneFlag("SC02"), -1);
  EXPECT_EQ(v.sceneFlag("SC02:LABEL"), 6);
  EXPECT_EQ(v.sceneFlag(""), -1);
}

}  // namespace
}  // namespace zorvel
