// SPDX-License-Identifier: GPL-3.0-or-later
// A save that finds its file replaced by one in a weaker form merges with it only on consent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixtures.h"
#include "model/SafeDocument.h"

namespace {

using model::ChangePolicy;
using model::SafeDocument;
using model::SafeForm;
using model::SafeResult;
using testing_support::DocumentTest;
using testing_support::ReadBytes;
using testing_support::Titles;
using Strings = std::vector<std::u16string>;

struct SwapCase {
    const char* name;
    SafeForm read;      // the form of the safe the document opened
    bool recordStrong;  // the record says strong (the weaker safe was opened on consent)
    SafeForm swapped;   // the form of the file put in its place
};

class WeakerOnDisk : public DocumentTest, public testing::WithParamInterface<SwapCase> {
  protected:
    // Opens the file, accepting a form weaker than recorded.
    SafeResult OpenAccepting(SafeDocument& document) {
        testing_support::ScriptedPasswords passwords({u"pw"});
        model::OpenOptions options;
        options.askSecret = passwords.Asker();
        options.record = &record_;
        options.acceptWeakerForm = true;
        return Prepare(document).Open(File(), options);
    }
    model::SaveOptions On(ChangePolicy policy, bool accept) {
        model::SaveOptions options;
        options.onChange = policy;
        options.record = &record_;
        options.acceptWeakerForm = accept;
        return options;
    }

    testing_support::MemoryFormRecord record_;
};

TEST_P(WeakerOnDisk, IsNeitherMergedNorOverwrittenUnlessAccepted) {
    const SwapCase& swap = GetParam();
    if (swap.recordStrong) {
        record_.Set(model::CanonicalSafePath(File()), SafeForm::kStrong);
    }
    WriteSafe(swap.read, {u"mine"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenAccepting(document), SafeResult::kOpened);
    Add(document, u"new of mine");
    // The other file is renamed over the safe, as a writer that takes no lock would.
    WriteSafe(swap.swapped, {u"planted"});
    const std::vector<std::uint8_t> planted = ReadBytes(File());
    for (const ChangePolicy policy : {ChangePolicy::kRefuse, ChangePolicy::kMergeUnlessConflict,
                                      ChangePolicy::kMerge, ChangePolicy::kOverwrite}) {
        EXPECT_EQ(document.Save(On(policy, false)), SafeResult::kWeakerThanBefore)
            << static_cast<int>(policy);
        EXPECT_EQ(ReadBytes(File()), planted) << "nothing written";
        EXPECT_FALSE(document.lastMerge().merged);
    }
    EXPECT_EQ(Titles(document.store()), (Strings{u"mine", u"new of mine"}));
    ASSERT_EQ(document.Save(On(ChangePolicy::kMergeUnlessConflict, true)), SafeResult::kSaved);
    EXPECT_TRUE(document.lastMerge().merged);
    EXPECT_EQ(model::FormOfFile(File()), swap.read) << "the safe keeps its own form";
    SafeDocument reread(folder_.environment());
    ASSERT_EQ(OpenAccepting(reread), SafeResult::kOpened);
    // Consent makes it a merge like any other: both sides' additions are kept.
    EXPECT_THAT(Titles(reread.store()), testing::Contains(u"new of mine"));
    EXPECT_THAT(Titles(reread.store()), testing::Contains(u"planted"));
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, WeakerOnDisk,
    testing::Values(SwapCase{"PlainOverStrong", SafeForm::kStrong, false, SafeForm::kJwnn},
                    SwapCase{"LegacyOverStrong", SafeForm::kStrong, false, SafeForm::kJwcc},
                    SwapCase{"PlainOverLegacy", SafeForm::kJwcc, false, SafeForm::kJwnn},
                    SwapCase{"LegacyWhereStrongWasRecorded", SafeForm::kJwcc, true,
                             SafeForm::kJwcc}),
    [](const testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

class StrongerOnDisk : public DocumentTest {};

TEST_F(StrongerOnDisk, IsMergedWithoutAsking) {
    WriteSafe(SafeForm::kJwcc, {u"mine"});
    SafeDocument document(folder_.environment());
    ASSERT_EQ(OpenWith(document), SafeResult::kOpened);
    WriteSafe(SafeForm::kStrong, {u"mine", u"theirs"});
    model::SaveOptions options;
    options.onChange = ChangePolicy::kMergeUnlessConflict;
    ASSERT_EQ(document.Save(options), SafeResult::kSaved);
    EXPECT_TRUE(document.lastMerge().merged);
    EXPECT_EQ(Titles(document.store()), (Strings{u"mine", u"theirs"}));
}

}  // namespace
