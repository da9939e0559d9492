#pragma once

#include <QString>

// The path of an output file a script names: outDir + "/" + the cleaned name, or empty when
// the name is empty or would leave outDir (absolute, or climbing out with "..").
QString scriptOutputPath(const QString& outDir, const QString& name);
