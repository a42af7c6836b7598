/*
 * Gives each yes/no transformer its answer and registers the transformers under their names. Most
 * answers come from the integer reading of the bound value; the two "greater than" ones use a
 * number's value or an array's length instead. The transformers keep no state.
 * registerMainProgramTransformers registers the agent's five first and then the three "IsNot"
 * ones, so the main program holds all eight.
 */
#include "foundation/valuetransformers.h"

#include "platform/defaults/preferenceconversion.h"

#include <memory>

namespace {

// A missing value reads as 0, which gives each transformer its answer for a missing value.
int integerValue(const QVariant &value)
{
    return preferenceconversion::toInt(value);
}

bool isArray(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

// Only numbers and arrays have a size to compare.
bool exceeds(const QVariant &value, int limit)
{
    // A number is tested before an array, so a list never goes through integerValue. A value that
    // is neither a number nor an array answers false.
    if (preferenceconversion::isNumber(value))
        return integerValue(value) > limit;
    // A QStringList is read through toList, so a list of two names has size 2, exceeds 1, and
    // IsGreaterThanOne answers YES.
    if (isArray(value))
        return value.toList().size() > limit;
    return false;
}

} // namespace

QMetaType YesNoTransformer::transformedValueType() const
{
    return QMetaType::fromType<bool>();
}

bool YesNoTransformer::allowsReverseTransformation() const
{
    return false;
}

QVariant IsNotZeroTransformer::transformedValue(const QVariant &value) const
{
    return integerValue(value) != 0;
}

QVariant IsNotOneTransformer::transformedValue(const QVariant &value) const
{
    return integerValue(value) != 1;
}

QVariant IsNotTwoTransformer::transformedValue(const QVariant &value) const
{
    return integerValue(value) != 2;
}

QVariant IsNilZeroOrFalseTransformer::transformedValue(const QVariant &value) const
{
    return integerValue(value) == 0;
}

QVariant IsOneOrTrueTransformer::transformedValue(const QVariant &value) const
{
    // Either reading is enough: a value that reads true as a boolean, or reads exactly 1 as an
    // integer, answers YES.
    return preferenceconversion::toBool(value) || integerValue(value) == 1;
}

QVariant IsEqualToTwoTransformer::transformedValue(const QVariant &value) const
{
    return integerValue(value) == 2;
}

QVariant IsGreaterThanZeroTransformer::transformedValue(const QVariant &value) const
{
    return exceeds(value, 0);
}

QVariant IsGreaterThanOneTransformer::transformedValue(const QVariant &value) const
{
    return exceeds(value, 1);
}

namespace valuetransformers {
namespace {

template <class Transformer> void registerTransformer()
{
    // The registered name comes from the class's own kName, read as Latin-1, so a class and the
    // name it is found by cannot drift apart.
    ValueTransformer::setValueTransformer(std::make_shared<Transformer>(),
                                          QString::fromLatin1(Transformer::kName));
}

} // namespace

void registerAgentTransformers()
{
    registerTransformer<IsNilZeroOrFalseTransformer>();
    registerTransformer<IsOneOrTrueTransformer>();
    registerTransformer<IsEqualToTwoTransformer>();
    registerTransformer<IsGreaterThanZeroTransformer>();
    registerTransformer<IsGreaterThanOneTransformer>();
}

void registerMainProgramTransformers()
{
    // The agent's five come first; the three below complete the main program's eight.
    registerAgentTransformers();
    registerTransformer<IsNotZeroTransformer>();
    registerTransformer<IsNotOneTransformer>();
    registerTransformer<IsNotTwoTransformer>();
}

} // namespace valuetransformers
