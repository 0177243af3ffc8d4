#pragma once
// Other processes as /proc shows them.
#include <QList>
#include <QString>

// The processes whose executable is `program` (a canonical path).
QList<qint64> ProcessesOf(const QString& program);
// Running: neither ended nor waiting to be reaped.
bool IsRunning(qint64 pid);
