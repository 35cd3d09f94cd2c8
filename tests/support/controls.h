#pragma once

// A window's control found by its object name, as Qt tests find them:
//
//     auto *log = control<LogListBox>(window, "log");
//
// A control that is not there (renamed, or of another type) ends the test at once with the
// caller's place and the name: the test cannot go on without it.

#include <QObject>

#include <source_location>

namespace Vorlix::Testing {

template <class T>
T *control(const QObject &parent, const char *name,
           const std::source_location &where = std::source_location::current())
{
    T *found = parent.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("%s:%u: no %s named %s", where.file_name(), unsigned(where.line()),
               T::staticMetaObject.className(), name);
    return found;
}

} // namespace Vorlix::Testing
