// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "model/KeyFields.h"

namespace {

// Each built-in type's key fields by the English pack's caption numbers: the type's name text
// plus one plus the field's position.
struct KeyFieldsCase {
    int typeIndex;
    int nameText;
    std::optional<int> nameCaption;
    int secretCaption;
};

TEST(KeyFieldsTest, NameTheCopiedCaptionsOfEachBuiltInType) {
    const KeyFieldsCase cases[] = {
        {0, 34070, 34072, 34073},         // Username, Password
        {1, 34074, 34077, 34078},         // Username, Password
        {2, 34080, 34086, 34087},         // Login ID, PIN
        {3, 34088, 34090, 34093},         // Number, CVC
        {4, 34095, 34098, 34099},         // Username, Password
        {5, 34102, std::nullopt, 34104},  // PIN
        {6, 34105, 34109, 34108},         // Licensee, Key
        {7, 34111, std::nullopt, 34113},  // Number
    };
    for (const KeyFieldsCase& c : cases) {
        SCOPED_TRACE(c.typeIndex);
        const std::optional<model::KeyFields> fields = model::KeyFieldsOf(c.typeIndex);
        ASSERT_TRUE(fields.has_value());
        EXPECT_EQ(c.nameText + 1 + fields->secret, c.secretCaption);
        ASSERT_EQ(fields->name.has_value(), c.nameCaption.has_value());
        if (fields->name) {
            EXPECT_EQ(c.nameText + 1 + *fields->name, *c.nameCaption);
        }
    }
}

TEST(KeyFieldsTest, AreNoneOutsideTheBuiltInTypes) {
    EXPECT_FALSE(model::KeyFieldsOf(-1).has_value());
    EXPECT_FALSE(model::KeyFieldsOf(8).has_value());
}

}  // namespace
