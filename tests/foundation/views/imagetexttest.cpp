/*
 * Tests the imagetext helpers: finding images through the "images:" search-path prefix with or
 * without a file suffix, making an icon from a TIFF without anything printed to stderr, and the
 * character format of text built with an image. The tests point the "images" search path at a
 * temporary folder and reset it at the end, so later tests cannot find these files.
 */
#include "foundation/views/imagetext.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdio>
#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

TEST(ImageText, ImagesAreFoundWithOrWithoutTheirSuffix)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    QImage square(4, 4, QImage::Format_RGB32);
    square.fill(Qt::yellow);
    ASSERT_TRUE(square.save(images.filePath("Action.png")));
    ASSERT_TRUE(square.save(images.filePath("Folder.tiff")));
    // The helpers resolve names through the "images" prefix, so pointing it at the temporary
    // folder makes only these two files findable.
    QDir::setSearchPaths("images", {images.path()});

    // A name without a suffix resolves to the file that carries one, and the returned path keeps
    // the prefix form.
    EXPECT_EQ(imagetext::imagePath("Action"), "images:Action.png");
    EXPECT_EQ(imagetext::imagePath("Folder.tiff"), "images:Folder.tiff");
    EXPECT_EQ(imagetext::imageNamed("Folder").size(), QSize(4, 4));
    // An unknown name or an empty name gives an empty path rather than an error.
    EXPECT_TRUE(imagetext::imagePath("de.gif").isEmpty());
    EXPECT_TRUE(imagetext::imagePath(QString()).isEmpty());
    EXPECT_TRUE(imagetext::imageNamed("de.gif").isNull());
    QDir::setSearchPaths("images", {});
}

// The standard error stream of the process while the work runs.
QByteArray standardErrorOf(const std::function<void()> &work)
{
    // If the capture file cannot be opened, a non-empty marker is returned, so a test that expects
    // no output fails instead of passing.
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture";
    // Flushing before the redirect keeps earlier buffered output out of the capture; the flush
    // after the work pushes its output into the file before stderr is restored.
    std::fflush(stderr);
    // The duplicate keeps the real stderr so it can be put back after the work.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(capture.handle(), STDERR_FILENO);
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Writes through descriptor 2 left the shared file offset at the end, so reading starts again
    // from the beginning.
    capture.seek(0);
    return capture.readAll();
}

TEST(ImageText, IconsOfTiffImagesAreMadeWithoutComplaint)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    QImage square(16, 16, QImage::Format_RGB32);
    square.fill(Qt::blue);
    ASSERT_TRUE(square.save(images.filePath("vCard.tiff")));
    QDir::setSearchPaths("images", {images.path()});

    QIcon icon;
    EXPECT_EQ(standardErrorOf([&] { icon = imagetext::iconNamed("vCard"); }), QByteArray());
    // The centre pixel being blue shows the icon really carries the saved image.
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_TRUE(imagetext::iconNamed("missing").isNull());
    QDir::setSearchPaths("images", {});
}

TEST(ImageText, OffsetInPointsIsAShareOfTheFontSize)
{
    const auto text = imagetext::textWithImage("  Name", QFont("Sans", 12), 3, QImage(), 1, 15);
    EXPECT_EQ(text->toPlainText(), "  Name");
    QTextCursor cursor(text.get());
    // Position 4 lies inside "Name", past the two leading spaces, so the format read there is that
    // of the text, which must keep the 12-point font.
    cursor.setPosition(4);
    EXPECT_DOUBLE_EQ(cursor.charFormat().baselineOffset(), 25.0);
    EXPECT_EQ(cursor.charFormat().font().pointSize(), 12);
}

} // namespace
