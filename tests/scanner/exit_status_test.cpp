// The exit status: 0 when every pair would be counted, 1 when some would not, 2 when xybinner stops.
#include "report.h"

#include <gtest/gtest.h>

namespace {

using scanner::Finding;
using scanner::RecordFinding;
using scanner::RecordScan;
using scanner::SampleScan;

// Checks how record_status turns the findings of a scan into 0, 1 or 2. Each case starts from a
// copy of the same scan, ten pairs and no findings, and adds what it tests, so that findings do
// not pile up from one case to the next.
RecordScan one_sample(const SampleScan& sample, std::vector<RecordFinding> findings = {}) {
    RecordScan r;
    r.sample = sample;
    r.findings = std::move(findings);
    return r;
}

TEST(ExitStatus, FollowsTheWorstFinding) {
    SampleScan clean;
    clean.pairs = 10;
    EXPECT_EQ(scanner::record_status(one_sample(clean)), 0);
    EXPECT_EQ(scanner::record_status(one_sample(clean, {RecordFinding::not_txt})), 0);

    for (const Finding kind : {Finding::extra_values, Finding::split_pair, Finding::lone_value, Finding::empty_value,
                               Finding::outside}) {
        SampleScan s = clean;
        // One finding is enough for status 1, even with ten pairs counted.
        s[kind].add({});
        EXPECT_EQ(scanner::record_status(one_sample(s)), 1) << static_cast<int>(kind);
    }

    SampleScan word = clean;
    word[Finding::not_a_number].add({});
    // The reason for stopping is set together with the finding, and the pair of them must give 2.
    word.stopped = "invalid number: incomprehensible list input";
    EXPECT_EQ(scanner::record_status(one_sample(word)), 2);
    for (const RecordFinding kind : {RecordFinding::blank_name, RecordFinding::short_name, RecordFinding::same_stem,
                                     RecordFinding::grid_exists, RecordFinding::sample_missing}) {
        // The sample itself has no findings here, so the 2 comes from the record's finding alone.
        EXPECT_EQ(scanner::record_status(one_sample(clean, {kind})), 2) << static_cast<int>(kind);
    }
    // A pair on a class edge is counted all the same.
    SampleScan edge = clean;
    edge[Finding::class_edge].add({});
    EXPECT_EQ(scanner::record_status(one_sample(edge)), 0);
}

}  // namespace
