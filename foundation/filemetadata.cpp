// GIO before Qt: its headers name struct members "signals", which Qt makes a macro.
#include <gio/gio.h>

#include "foundation/filemetadata.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace filemetadata {
namespace {

// Lets unique_ptr release GIO objects with g_object_unref, so the file and its info are dropped on
// every return from attributesOfFile.
template <typename T> struct GObjectDeleter
{
    void operator()(T *object) const { g_object_unref(object); }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Copies a null-terminated array of C strings into a list; a null array gives an empty list. The
// array is only read, since stringv attributes stay owned by the GFileInfo.
QStringList stringList(char **strings)
{
    QStringList list;
    for (char **each = strings; each && *each; ++each)
        list.append(QString::fromUtf8(*each));
    return list;
}

// An icon is told by its name; other objects have no value a dictionary can hold.
QVariant objectValue(GObject *object)
{
    if (!object || !G_IS_ICON(object))
        return {};
    // g_icon_to_string hands back a newly allocated string, freed here once it is copied.
    char *text = g_icon_to_string(G_ICON(object));
    const QString name = QString::fromUtf8(text);
    g_free(text);
    return name;
}

QVariant valueOf(GFileInfo *info, const char *name)
{
    // Maps each GIO attribute type to the matching Qt type. INVALID, or a type not listed here,
    // gives an invalid QVariant, which attributesOfFile then leaves out.
    switch (g_file_info_get_attribute_type(info, name)) {
    case G_FILE_ATTRIBUTE_TYPE_STRING:
        return QString::fromUtf8(g_file_info_get_attribute_string(info, name));
    case G_FILE_ATTRIBUTE_TYPE_BYTE_STRING:
        // File names and paths, in the file system's encoding.
        return QFile::decodeName(g_file_info_get_attribute_byte_string(info, name));
    case G_FILE_ATTRIBUTE_TYPE_BOOLEAN:
        return bool(g_file_info_get_attribute_boolean(info, name));
    case G_FILE_ATTRIBUTE_TYPE_UINT32:
        return quint32(g_file_info_get_attribute_uint32(info, name));
    case G_FILE_ATTRIBUTE_TYPE_INT32:
        return qint32(g_file_info_get_attribute_int32(info, name));
    case G_FILE_ATTRIBUTE_TYPE_UINT64:
        return quint64(g_file_info_get_attribute_uint64(info, name));
    case G_FILE_ATTRIBUTE_TYPE_INT64:
        return qint64(g_file_info_get_attribute_int64(info, name));
    case G_FILE_ATTRIBUTE_TYPE_STRINGV:
        return stringList(g_file_info_get_attribute_stringv(info, name));
    case G_FILE_ATTRIBUTE_TYPE_OBJECT:
        return objectValue(g_file_info_get_attribute_object(info, name));
    case G_FILE_ATTRIBUTE_TYPE_INVALID:
        break;
    }
    return {};
}

} // namespace

std::optional<QVariantMap> attributesOfFile(const QString &path)
{
    const GObjectPtr<GFile> file(g_file_new_for_path(QFile::encodeName(path).constData()));
    GError *error = nullptr;
    const GObjectPtr<GFileInfo> info(
        g_file_query_info(file.get(), "*", G_FILE_QUERY_INFO_NONE, nullptr, &error));
    if (!info) {
        // The error's detail is thrown away: callers only learn that no answer came.
        g_clear_error(&error);
        return std::nullopt;
    }
    QVariantMap attributes;
    // A null namespace lists every attribute the info holds. The array is freed with g_strfreev
    // after the loop.
    char **names = g_file_info_list_attributes(info.get(), nullptr);
    for (char **name = names; name && *name; ++name) {
        const QVariant value = valueOf(info.get(), *name);
        if (value.isValid())
            attributes.insert(QString::fromUtf8(*name), value);
    }
    g_strfreev(names);
    return attributes;
}

} // namespace filemetadata
