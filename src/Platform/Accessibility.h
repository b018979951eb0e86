#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace vantu {

// What an accessible element is, in the terms the focus check and the address search use.
enum class AccessibleRole {
    unknown,      // the role could not be read
    textField,    // single-line editable text (entries, password fields, search fields)
    textArea,     // multi-line text
    comboBox,
    webArea,      // a web document
    scrollArea,
    other,
};

// One element of another application's accessibility tree. Every call asks that application and
// is bounded in time: an application that does not answer yields "nothing" (absent, unknown, false).
class AccessibleElement {
public:
    virtual ~AccessibleElement();

    virtual AccessibleRole role() = 0;
    // The platform's own name of the role ("push button"); absent when it cannot be read.
    virtual std::optional<QString> roleName() = 0;
    // The element's text value.
    virtual std::optional<QString> value() = 0;
    // True when the element's value can be changed (editable text).
    virtual bool isValueSettable() = 0;
    // The children in order; absent when they cannot be read.
    virtual std::optional<QList<std::shared_ptr<AccessibleElement>>> children() = 0;
    // The address of a web document, where the application exposes it (Firefox calls the document
    // attribute "DocURL", Chromium "URI").
    virtual std::optional<QString> documentURL() = 0;
    // True while the element is on screen (a browser's background tabs are not).
    virtual bool isShowing() = 0;
};

// Other applications' accessibility trees. Calls, those of the elements included, belong to the
// desktop queue (DesktopQueue): AT-SPI is not thread-safe, and an application that does not answer
// holds the calling thread until the call's time-out.
class Accessibility {
public:
    virtual ~Accessibility();

    // The focused element of the application of this process; null when there is none or the
    // application does not expose its tree (or desktop accessibility is off).
    virtual std::shared_ptr<AccessibleElement> focusedElement(qint64 processID) = 0;
    // The focused (active) window of the application of this process, likewise.
    virtual std::shared_ptr<AccessibleElement> focusedWindow(qint64 processID) = 0;

    // The process-wide accessibility: the desktop's unless a test installed another.
    static Accessibility& shared();
    // Installs the object that shared() returns (not owned); nullptr restores the desktop's. Tests.
    static void setShared(Accessibility* accessibility);
};

} // namespace vantu
