#pragma once
// Permission bits do not stop root, and the suites may run as root: a check of refused access runs
// in a forked child that first gives up root for the unprivileged "nobody". The files and folders
// the check uses must be open to others for it. The check returns what it saw; the caller gets that
// back, or nothing when root cannot be given up here.
#include <QStringList>

#include <functional>
#include <optional>

std::optional<QStringList> SeenWithoutRoot(const std::function<QStringList()>& check);
