/*
 * Checks that zooming in without a selection shows an error and changes nothing, and that with one
 * it narrows the graph to the selected records.
 */
#include "pages/common/graph_commands.h"

#include <gtest/gtest.h>

#include "support/scripted_prompter.h"
#include "widgets/oscope_ctrl.h"

namespace {

TEST(GraphCommands, ZoomInWithoutADraggedRegionSaysHowToDragOne) {
    kt43x::test::ScriptedPrompter prompter;
    COScopeCtrl graph;
    graph.resize(400, 300);
    for (int i = 0; i < 50; ++i) graph.AppendPoint(i);
    graph.Redraw();

    ui::ZoomIn(graph, nullptr);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "You must specify zoom region by clicking mouse and hold while dragging in window");
    EXPECT_EQ(prompter.messages[0].caption, "Zoom In");
    EXPECT_EQ(prompter.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(graph.view().showAll);
    EXPECT_EQ(graph.records().size(), 50u);

    graph.SelectRecords(5, 9);
    ui::ZoomIn(graph, nullptr);
    EXPECT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(graph.records().size(), 5u) << "records 5 to 9";
    // The selection survives a zoom as offsets into the shown range: that range now starts at
    // record 5, and offset 5 in it is sample 10.
    ui::ZoomIn(graph, nullptr);
    EXPECT_EQ(graph.records().front().sample, 10) << "the same relative selection applies to the new range";
}

}  // namespace
