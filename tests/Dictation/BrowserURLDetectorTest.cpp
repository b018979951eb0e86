#include "Dictation/BrowserURLDetector.h"
#include "Platform/Fake/FakeAccessibility.h"
#include "Platform/Fake/FakeWorkspace.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vantu;

namespace {

TEST(BrowserURLDetectorTest, looksLikeURL)
{
    const QList<std::pair<QString, bool>> cases = {
        {QStringLiteral("example.com/path"), true},
        {QStringLiteral("  example.com\n"), true},
        {QStringLiteral("http://x"), true},
        {QStringLiteral("https://localhost:8080"), true},
        {QStringLiteral("sub.domain.example.org?q=1"), true},
        {QStringLiteral("my-site.co.uk"), true},
        {QStringLiteral("9gag.com"), true},
        {QStringLiteral("a.io"), true},
        {QStringLiteral("abc"), false},                 // three characters
        {QStringLiteral("a.b"), false},                 // too short
        {QStringLiteral("two words"), false},
        {QStringLiteral("-bad.com"), false},            // a label may not begin with a hyphen
        {QStringLiteral("example.c"), false},           // one letter after the last dot
        {QStringLiteral("192.168.1.1"), false},
        {QStringLiteral("localhost:3000"), false},
        {QStringLiteral("search for example.com"), false},  // anchored at the start
        {QStringLiteral("ftp://example"), false},
        {QString(), false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(BrowserURLDetector::looksLikeURL(text), expected) << text.toStdString();
}

TEST(BrowserURLDetectorTest, normalizedURL)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("example.com/path"), QStringLiteral("https://example.com/path")},
        {QStringLiteral(" example.com \n"), QStringLiteral("https://example.com")},
        {QStringLiteral("http://example.com"), QStringLiteral("http://example.com")},
        {QStringLiteral("https://example.com/a?b"), QStringLiteral("https://example.com/a?b")},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(BrowserURLDetector::normalizedURL(text), expected) << text.toStdString();
}

// A window whose address field sits `depth` levels below it, inside plain containers.
std::shared_ptr<FakeAccessibleElement> windowWithField(int depth, AccessibleRole fieldRole, const QString& text,
                                                       AccessibleRole containerRole = AccessibleRole::other)
{
    auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
    std::shared_ptr<FakeAccessibleElement> parent = window;
    for (int level = 1; level < depth; ++level)
        parent = parent->addChild(containerRole);
    parent->addChild(fieldRole)->setValue(text);
    return window;
}

TEST(BrowserURLDetectorTest, treeSearchFindsAddressFieldsDownToTheDepthLimit)
{
    struct Case {
        const char* name;
        std::shared_ptr<FakeAccessibleElement> window;
        std::optional<QString> expected;
    };
    const QString text = QStringLiteral("example.com/path");
    const QString url = QStringLiteral("https://example.com/path");
    const QList<Case> cases = {
        // Chromium's address field sits at depth 7: the limit reaches it with a margin.
        {"text field at depth 7", windowWithField(7, AccessibleRole::textField, text), url},
        {"text field at the limit", windowWithField(BrowserURLDetector::maxSearchDepth, AccessibleRole::textField, text), url},
        {"combo box at depth 1", windowWithField(1, AccessibleRole::comboBox, text), url},
        {"text field below the limit", windowWithField(BrowserURLDetector::maxSearchDepth + 1, AccessibleRole::textField, text), std::nullopt},
        {"multi-line text is not an address field", windowWithField(2, AccessibleRole::textArea, text), std::nullopt},
        {"three characters", windowWithField(2, AccessibleRole::textField, QStringLiteral("abc")), std::nullopt},
        {"two words", windowWithField(2, AccessibleRole::textField, QStringLiteral("two words")), std::nullopt},
        {"inside a scroll area at depth 2", windowWithField(4, AccessibleRole::textField, text, AccessibleRole::scrollArea), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*c.window, 0), c.expected) << c.name;
}

TEST(BrowserURLDetectorTest, scrollAreasAreEnteredOnlyNearTheWindow)
{
    auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
    window->addChild(AccessibleRole::scrollArea)->addChild(AccessibleRole::scrollArea)
        ->addChild(AccessibleRole::textField)->setValue(QStringLiteral("example.org"));
    EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*window, 0), QStringLiteral("https://example.org"));

    auto deep = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
    auto area = deep->addChild(AccessibleRole::other)->addChild(AccessibleRole::other)->addChild(AccessibleRole::scrollArea);
    area->addChild(AccessibleRole::textField)->setValue(QStringLiteral("example.org"));
    EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*deep, 0), std::nullopt);
}

TEST(BrowserURLDetectorTest, webContentIsNeverSearchedButItsDocumentAddressCounts)
{
    auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
    auto document = window->addChild(AccessibleRole::webArea);
    auto inPage = document->addChild(AccessibleRole::textField);
    inPage->setValue(QStringLiteral("typed-into-a-form.com"));
    EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*window, 0), std::nullopt);
    EXPECT_EQ(inPage->queries(), 0);

    document->setDocumentURL(QStringLiteral("https://example.com/article"));
    EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*window, 0), QStringLiteral("https://example.com/article"));
    document->setDocumentURL(QStringLiteral("about:blank"));
    EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*window, 0), std::nullopt);
}

// The browsers' own shapes, as measured: Firefox's address field comes before the tab's document
// and shows an address without its scheme for some pages; Chromium's field is one level deeper than
// its document. The shown document's address wins over the field; documents of background tabs do
// not count; without a document address the field is the answer.
TEST(BrowserURLDetectorTest, theShownDocumentsAddressWinsOverTheAddressField)
{
    const QString page = QStringLiteral("http://127.0.0.1:8080/vantu-url-test");
    struct Case {
        const char* name;
        std::function<std::shared_ptr<FakeAccessibleElement>()> window;
        std::optional<QString> expected;
    };
    const auto firefoxLike = [&](std::optional<QString> documentURL, bool showing) {
        auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
        window->addChild(AccessibleRole::other)->addChild(AccessibleRole::other)->addChild(AccessibleRole::other)
            ->addChild(AccessibleRole::comboBox)->setValue(QStringLiteral("example.org/typed"));
        auto background = window->addChild(AccessibleRole::other)->addChild(AccessibleRole::scrollArea)
                              ->addChild(AccessibleRole::other)->addChild(AccessibleRole::webArea);
        background->setDocumentURL(QStringLiteral("https://background.example.com/"));
        background->setShowing(false);
        auto shown = window->addChild(AccessibleRole::other)->addChild(AccessibleRole::scrollArea)
                         ->addChild(AccessibleRole::other)->addChild(AccessibleRole::webArea);
        shown->setDocumentURL(std::move(documentURL));
        shown->setShowing(showing);
        return window;
    };
    const auto chromiumLike = [&](std::optional<QString> documentURL) {
        auto window = std::make_shared<FakeAccessibleElement>(AccessibleRole::other);
        auto panel = window->addChild(AccessibleRole::other)->addChild(AccessibleRole::other)->addChild(AccessibleRole::other)
                         ->addChild(AccessibleRole::other);
        panel->addChild(AccessibleRole::other)->addChild(AccessibleRole::other)->addChild(AccessibleRole::textField)
            ->setValue(QStringLiteral("example.net/field"));
        panel->addChild(AccessibleRole::other)->addChild(AccessibleRole::webArea)->setDocumentURL(std::move(documentURL));
        return window;
    };
    const QList<Case> cases = {
        {"Firefox: the shown tab's document", [&] { return firefoxLike(page, true); }, page},
        {"Firefox: no shown document, the field", [&] { return firefoxLike(page, false); }, QStringLiteral("https://example.org/typed")},
        {"Firefox: a document without an address, the field", [&] { return firefoxLike(std::nullopt, true); },
         QStringLiteral("https://example.org/typed")},
        {"Chromium: the document's address", [&] { return chromiumLike(page); }, page},
        {"Chromium: an empty page, the field", [&] { return chromiumLike(QStringLiteral("about:blank")); },
         QStringLiteral("https://example.net/field")},
    };
    for (const Case& c : cases) {
        auto window = c.window();
        EXPECT_EQ(BrowserURLDetector::findURLInAXTree(*window, 0), c.expected) << c.name;
    }
}

TEST(BrowserURLDetectorTest, onlyBrowsersOfTheTableAreAsked)
{
    FakeWorkspace workspace;
    FakeAccessibility accessibility;
    Workspace::setShared(&workspace);
    Accessibility::setShared(&accessibility);
    workspace.setApplications({{501, QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR")},
                               {502, QStringLiteral("org.gnome.TextEditor"), QString()}});
    accessibility.setFocusedWindow(501, windowWithField(4, AccessibleRole::textField, QStringLiteral("example.com")));
    accessibility.setFocusedWindow(502, windowWithField(2, AccessibleRole::textField, QStringLiteral("notes.txt.md")));

    EXPECT_EQ(BrowserURLDetector::activeTabURL(QStringLiteral("firefox-esr")), QStringLiteral("https://example.com"));
    EXPECT_EQ(BrowserURLDetector::activeTabURL(QStringLiteral("org.gnome.TextEditor")), std::nullopt);
    EXPECT_EQ(BrowserURLDetector::activeTabURL(QStringLiteral("chromium")), std::nullopt);  // not running
    EXPECT_EQ(accessibility.windowQueries(), 1);

    Workspace::setShared(nullptr);
    Accessibility::setShared(nullptr);
}

} // namespace
