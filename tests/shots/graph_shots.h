// The graph and the print job have no page of their own here: pictures of
// the graph in its modes and printed reports (as PDF) to look at.
#pragma once

#include <QString>

void takeGraphShots(const QString& outDir);
