// Risk runs on small plans whose figures follow from the distributions by
// hand. Sampling tolerances are four standard errors of the sample size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ActivityTree.h"
#include "ActivityTreeBuilder.h"
#include "ORXHandle.h"
#include "VKTModelCustomizedTimeSolver.h"
#include "risk/VKTRiskAnalysis.h"
#include "risk/VKTRiskRandom.h"
#include "support/SplitMixRandom.h"

namespace {

constexpr int kTimeType = 11;

// A risk run over `tree`, prepared by `prepare`.
struct RiskRun {
  explicit RiskRun(const ActivityTree& planTree) : tree(planTree) {
    solver = new VKTModelCustomizedTimeSolver(VKTITimedActivity_var(tree.Root()), 0, 1);
    solver->Release();  // the handle keeps the reference it took
    EXPECT_EQ(solver->CreateSolversFromDatabaseModel(), S_OK);
    solver->LinkSolversFromDatabaseModel();
    analysis = std::make_unique<VKTRiskAnalysis>(solver.Get());
  }
  VKTITimedActivity_var Handle(const char* name) const { return tree.Handle(name); }
  VKTRiskResults Run(std::int64_t samples, int threads = 1, std::optional<double> deadline = {});
  const VKTRiskActivityFigures& Figures(const VKTRiskResults& results, const char* name) const {
    const VKTITimedActivity_var handle = Handle(name);
    for (const VKTRiskActivityFigures& figures : results.activities) {
      if (figures.activity == handle.Get()) return figures;
    }
    ADD_FAILURE() << "no figures for " << name;
    return results.activities.front();
  }

  const ActivityTree& tree;
  ORXHandle<VKTModelCustomizedTimeSolver> solver;
  std::unique_ptr<VKTRiskAnalysis> analysis;
};

double StandardError(double probability, int samples) { return std::sqrt(probability * (1 - probability) / samples); }

// A then B, each triangular 0, 1, 2: each is the sum of two uniforms on
// [0, 1], so the finish is the Irwin-Hall sum of four, with mean 2, variance
// 1/3, F(1) = 1/24, F(2) = 1/2, F(3) = 23/24 and density 2/3 at 2.
TEST(RiskAnalysisTest, ChainOfTwoTriangularsFollowsTheirSum) {
  const ActivityTree tree = ActivityTreeBuilder("Plan").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Build();
  RiskRun run(tree);
  run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeTriangular(0, 1, 2));
  run.analysis->SetUncertainDuration(run.Handle("B"), VKTUncertainDuration::MakeTriangular(0, 1, 2));
  constexpr int kSamples = 20000;
  const VKTRiskResults results = run.Run(kSamples, 1, 3.0);
  EXPECT_EQ(results.failedSamples, 0);
  const VKTRiskTimeFigures& finish = results.planFinish;
  EXPECT_NEAR(finish.mean, 2.0, 4 * std::sqrt(1.0 / 3.0 / kSamples));
  EXPECT_NEAR(finish.deviation, std::sqrt(1.0 / 3.0), 0.01);
  // The median's standard error: sqrt(1/4 / n) / density.
  EXPECT_NEAR(finish.percentiles[49], 2.0, 4 * 0.5 / std::sqrt(kSamples) / (2.0 / 3.0));
  ASSERT_TRUE(results.deadlineProbability.has_value());
  EXPECT_NEAR(*results.deadlineProbability, 23.0 / 24.0, 4 * StandardError(23.0 / 24.0, kSamples));
  // The share of finishes at most 1 from the histogram's first bins is not
  // exact; the percentiles around it are: P4 lies near 1 (F(1) = 4.2 %).
  EXPECT_LT(finish.percentiles[3], 1.0 + 0.05);
  EXPECT_GT(finish.percentiles[4], 1.0 - 0.05);
  EXPECT_GE(finish.least, 0.0);
  EXPECT_LE(finish.greatest, 4.0);
  std::uint64_t counted = 0;
  for (const std::uint64_t count : finish.histogramCounts) counted += count;
  EXPECT_EQ(counted, static_cast<std::uint64_t>(kSamples));
  EXPECT_EQ(finish.histogramEdges.size(), finish.histogramCounts.size() + 1);
}

// A uniform on [0, 10] beside B fixed at 8: A is critical when it is at
// least 8 (a fifth of the samples), B when A is at most 8, the plan always.
// With u the grade of A and G the finish's mid-grade (0.4 below u = 0.8, u
// above), A's rank correlation with the finish is sqrt(0.040667 / (1/12)),
// about 0.6986.
TEST(RiskAnalysisTest, ParallelBranchesShareTheCriticalityByTheirOdds) {
  const ActivityTree tree = ActivityTreeBuilder("Plan").Child("A", 5.0).Child("B", 8.0).Build();
  RiskRun run(tree);
  run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeUniform(0, 10));
  constexpr int kSamples = 20000;
  const VKTRiskResults results = run.Run(kSamples);
  EXPECT_NEAR(run.Figures(results, "A").criticality, 0.2, 4 * StandardError(0.2, kSamples));
  EXPECT_NEAR(run.Figures(results, "B").criticality, 0.8, 4 * StandardError(0.8, kSamples));
  EXPECT_EQ(run.Figures(results, "Plan").criticality, 1.0);
  ASSERT_TRUE(run.Figures(results, "A").sensitivity.has_value());
  EXPECT_NEAR(*run.Figures(results, "A").sensitivity, std::sqrt(0.488), 0.02);
  EXPECT_FALSE(run.Figures(results, "B").sensitivity.has_value());
  // The finish is 8 in about four samples of five: P10 to P70 are 8 exactly.
  EXPECT_EQ(results.planFinish.percentiles[9], 8.0);
  EXPECT_EQ(results.planFinish.percentiles[69], 8.0);
  EXPECT_NEAR(results.planFinish.percentiles[89], 9.0, 0.05);
}

// What does not vary has no spread: B fixed at 5 beside an uncertain A that
// never reaches it, and a plan finish of 5 in every sample.
TEST(RiskAnalysisTest, FixedDurationsGiveNoSpread) {
  const ActivityTree tree =
      ActivityTreeBuilder("Plan").Child("A", 2.0).Child("B", 5.0).Child("M", 0.0).Precedence("B", "M").Build();
  RiskRun run(tree);
  run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeTriangular(1, 2, 4));
  const VKTRiskResults results = run.Run(500);
  const VKTRiskActivityFigures& b = run.Figures(results, "B");
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(b.startPercentiles[k], 0.0);
    EXPECT_EQ(b.finishPercentiles[k], 5.0);
  }
  EXPECT_EQ(b.percentileError, 0.0);
  EXPECT_EQ(b.criticality, 1.0);
  EXPECT_EQ(results.planFinish.deviation, 0.0);
  EXPECT_EQ(results.planFinish.percentiles[0], 5.0);
  EXPECT_EQ(results.planFinish.percentiles[98], 5.0);
  // The milestone gets the whole distribution of its finish.
  const VKTRiskActivityFigures& milestone = run.Figures(results, "M");
  EXPECT_TRUE(milestone.milestone);
  ASSERT_TRUE(milestone.finish.has_value());
  EXPECT_EQ(milestone.finish->mean, 5.0);
  EXPECT_EQ(milestone.finish->deviation, 0.0);
  EXPECT_EQ(run.Figures(results, "A").criticality, 0.0);
}

// A parent starts with its earliest child, as a pass aligns it: the phase's
// only child may not start before 3, so the phase starts at 3, not at the
// root's 0, and its finish follows its uncertain child.
TEST(RiskAnalysisTest, ParentsStartWithTheirEarliestChild) {
  const ActivityTree tree =
      ActivityTreeBuilder("Plan").Child("Phase", 0.0).Child("A", 2.0, "Phase").LowerBound("A", 3.0).Build();
  RiskRun run(tree);
  run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeDiscrete({2, 4}, {0.5, 0.5}));
  const VKTRiskResults results = run.Run(400);
  const VKTRiskActivityFigures& phase = run.Figures(results, "Phase");
  EXPECT_EQ(phase.startPercentiles[0], 3.0);
  EXPECT_EQ(phase.startPercentiles[3], 3.0);
  EXPECT_EQ(phase.finishPercentiles[0], 5.0);
  EXPECT_EQ(phase.finishPercentiles[3], 7.0);
  ASSERT_TRUE(phase.finish.has_value());
  EXPECT_NEAR(phase.finish->mean, 6.0, 4 * 1.0 / std::sqrt(400.0));
  EXPECT_EQ(run.Figures(results, "Plan").startPercentiles[1], 3.0);
}

// An event of probability 0 never adds its duration, one of probability 1
// always does.
TEST(RiskAnalysisTest, RiskEventsOfProbabilityZeroAndOne) {
  for (const double probability : {0.0, 1.0}) {
    SCOPED_TRACE(probability);
    const ActivityTree tree = ActivityTreeBuilder("Plan").Child("A", 4.0).Child("B", 1.0).Precedence("A", "B").Build();
    RiskRun run(tree);
    run.analysis->AddRiskEvent(probability, 3.0, {run.Handle("A")});
    const VKTRiskResults results = run.Run(300);
    const double finish = 5.0 + 3.0 * probability;
    EXPECT_EQ(results.planFinish.percentiles[0], finish);
    EXPECT_EQ(results.planFinish.percentiles[98], finish);
    EXPECT_EQ(results.eventOccurrences, std::vector<std::int64_t>{static_cast<std::int64_t>(300 * probability)});
    EXPECT_EQ(run.Figures(results, "B").startPercentiles[1], finish - 1.0);
  }
}

// B starts with A, lasts 2 and must end at most 3 after A ends: only an A of
// at most 2 fits.
ActivityTree MaximumLagPlan() {
  return ActivityTreeBuilder("Plan")
      .Child("A", 1.0)
      .Child("B", 2.0)
      .StartStart("A", "B", 0.0, 2)
      .EndEnd("A", "B", 3.0, 1)
      .Build();
}

// A uniform A on [0, 10] breaks the maximum lag in four samples of five.
// Those are counted, the first one named, and left out.
TEST(RiskAnalysisTest, SamplesThatBreakAMaximumLagAreCounted) {
  const ActivityTree tree = MaximumLagPlan();
  RiskRun run(tree);
  run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeUniform(0, 10));
  constexpr int kSamples = 5000;
  const VKTRiskResults results = run.Run(kSamples, 2);
  EXPECT_NEAR(static_cast<double>(results.failedSamples) / kSamples, 0.8, 4 * StandardError(0.8, kSamples));
  std::int64_t firstFailed = 0;
  while (VKTRiskRandom::Uniform(20250105, static_cast<std::uint64_t>(firstFailed), 0) * 10 <= 2.0) ++firstFailed;
  EXPECT_EQ(results.firstFailedSample, firstFailed);
  // Every sample that fits ends at 2, B's end.
  EXPECT_EQ(results.planFinish.percentiles[0], 2.0);
  EXPECT_EQ(results.planFinish.percentiles[98], 2.0);
}

// Every sample failing is an answer, not an error.
TEST(RiskAnalysisTest, ARunWhereEverySampleFailsReportsIt) {
  const ActivityTree tree = MaximumLagPlan();
  RiskRun run(tree);
  run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeUniform(6, 10));
  const VKTRiskResults results = run.Run(100);
  EXPECT_EQ(results.failedSamples, 100);
  EXPECT_EQ(results.firstFailedSample, 0);
  EXPECT_TRUE(results.activities.empty());
}

// A plan of summaries, links, correlations and events.
struct MixedPlan {
  MixedPlan() {
    SplitMixRandom random(3);
    ActivityTreeBuilder builder("Plan");
    for (int phase = 0; phase < 6; ++phase) {
      const std::string phaseName = "P" + std::to_string(phase);
      builder.Child(phaseName, 0.0);
      for (int task = 0; task < 30; ++task) {
        const std::string name = phaseName + "T" + std::to_string(task);
        builder.Child(name, static_cast<double>(random.between(1, 9)), phaseName);
        if (!names.empty() && random.percent(70)) builder.Precedence(random.pick(names), name);
        names.push_back(name);
        lows.push_back(static_cast<double>(random.between(1, 4)));
      }
    }
    tree = builder.Build();
  }
  // Gives `run` the plan's uncertain durations, a correlation group and an event.
  void AddInputs(RiskRun& run) const {
    std::vector<VKTITimedActivity_var> group;
    for (std::size_t index = 0; index < names.size(); ++index) {
      const double low = lows[index];
      run.analysis->SetUncertainDuration(run.Handle(names[index].c_str()),
                                         index % 3 == 0 ? VKTUncertainDuration::MakePert(low, low + 2, low + 7, 4)
                                                        : VKTUncertainDuration::MakeTriangular(low, low + 1, low + 5));
      if (index % 10 == 0) group.push_back(run.Handle(names[index].c_str()));
    }
    run.analysis->AddCorrelationGroup(group, 0.5);
    run.analysis->AddRiskEvent(0.3, 4.0, {run.Handle(names[5].c_str()), run.Handle(names[77].c_str())});
  }

  ActivityTree tree;
  std::vector<std::string> names;
  std::vector<double> lows;
};

VKTRiskSettings SettingsOf(std::int64_t samples, int threads, std::optional<double> deadline = {}) {
  VKTRiskSettings settings;
  settings.samples = samples;
  settings.seed = 20250105;
  settings.threads = threads;
  settings.timeType = kTimeType;
  settings.deadline = deadline;
  return settings;
}

VKTRiskResults RiskRun::Run(std::int64_t samples, int threads, std::optional<double> deadline) {
  VKTRiskResults results;
  std::string error;
  EXPECT_TRUE(analysis->Run(SettingsOf(samples, threads, deadline), results, error)) << error;
  return results;
}

// The partial figures of `ranges`, each sampled by an analysis of its own
// and passed through bytes, as another process would send them.
std::vector<VKTRiskPartial> SampleApart(const ActivityTree& tree, const std::function<void(RiskRun&)>& inputs,
                                        const VKTRiskSettings& settings,
                                        const std::vector<std::pair<std::int64_t, std::int64_t>>& ranges) {
  std::vector<VKTRiskPartial> partials;
  for (const auto& [first, end] : ranges) {
    RiskRun worker(tree);
    inputs(worker);
    std::string error;
    VKTRiskPartial partial;
    EXPECT_TRUE(worker.analysis->Prepare(settings, error)) << error;
    EXPECT_TRUE(worker.analysis->RunRange(first, end, partial, error)) << error;
    partials.emplace_back();
    EXPECT_TRUE(VKTRiskPartial::Deserialize(partial.Serialize(), partials.back(), error)) << error;
  }
  return partials;
}

// The figures of the plan above on 1, 2 and 8 threads are the same.
TEST(RiskAnalysisTest, ThreadCountsGiveIdenticalFigures) {
  const MixedPlan plan;
  RiskRun run(plan.tree);
  plan.AddInputs(run);
  const VKTRiskResults one = run.Run(1000, 1, 60.0);
  EXPECT_EQ(run.Run(1000, 2, 60.0), one);
  EXPECT_EQ(run.Run(1000, 8, 60.0), one);
  EXPECT_EQ(one.failedSamples, 0);
}

// Ranges of samples run apart, out of order, of uneven sizes and not on
// batch bounds, merge into the figures of the whole run, failures included.
TEST(RiskAnalysisTest, RangesSampledApartMergeIntoTheWholeRun) {
  const MixedPlan mixed;
  const ActivityTree failing = MaximumLagPlan();
  struct Case {
    const char* what;
    const ActivityTree& tree;
    std::function<void(RiskRun&)> inputs;
    bool fails;
  };
  const Case cases[] = {
      {"summaries, correlations and events", mixed.tree, [&](RiskRun& run) { mixed.AddInputs(run); }, false},
      {"samples that break a maximum lag", failing,
       [](RiskRun& run) {
         run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeUniform(0, 10));
       },
       true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    RiskRun whole(test.tree);
    test.inputs(whole);
    const VKTRiskResults expected = whole.Run(1000, 3, 60.0);
    EXPECT_EQ(expected.failedSamples > 0, test.fails);
    const VKTRiskSettings settings = SettingsOf(1000, 2, 60.0);
    std::vector<VKTRiskPartial> partials =
        SampleApart(test.tree, test.inputs, settings, {{700, 1000}, {0, 1}, {1, 333}, {333, 700}});
    RiskRun merger(test.tree);
    test.inputs(merger);
    std::string error;
    VKTRiskResults merged;
    ASSERT_TRUE(merger.analysis->Prepare(settings, error)) << error;
    ASSERT_TRUE(merger.analysis->Merge(std::move(partials), merged, error)) << error;
    EXPECT_EQ(merged, expected);
  }
}

// Partials that leave samples out, hold some twice or come from another run
// are refused; so are bytes that do not hold a partial, or figures no range
// of samples gives.
TEST(RiskAnalysisTest, MergeRefusesPartialsThatDoNotMakeTheRun) {
  const ActivityTree tree = ActivityTreeBuilder("Plan").Child("A", 1.0).Child("B", 1.0).Precedence("A", "B").Build();
  const auto inputs = [](RiskRun& run) {
    run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeTriangular(0, 1, 2));
  };
  const VKTRiskSettings settings = SettingsOf(300, 1);
  VKTRiskSettings otherSeed = settings;
  otherSeed.seed = 7;
  struct Case {
    const char* what;
    VKTRiskSettings sampled;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    const char* error;
  };
  const Case cases[] = {
      {"a gap",
       settings,
       {{0, 100}, {150, 300}},
       "the partial figures do not cover the samples 0 to 300 once each: "
       "samples are missing from 100"},
      {"the end missing",
       settings,
       {{0, 299}},
       "the partial figures do not cover the samples 0 to 300 once each: "
       "samples are missing from 299"},
      {"an overlap",
       settings,
       {{0, 200}, {100, 300}},
       "the partial figures do not cover the samples 0 to 300 once "
       "each: they overlap at sample 100"},
      {"another seed",
       otherSeed,
       {{0, 300}},
       "partial figures of samples 0 to 300 come from another run (another "
       "plan, seed or number of samples)"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    RiskRun merger(tree);
    inputs(merger);
    std::string error;
    VKTRiskResults results;
    ASSERT_TRUE(merger.analysis->Prepare(settings, error)) << error;
    EXPECT_FALSE(merger.analysis->Merge(SampleApart(tree, inputs, test.sampled, test.ranges), results, error));
    EXPECT_EQ(error, test.error);
  }
  const VKTRiskPartial whole = SampleApart(tree, inputs, settings, {{0, 300}}).front();
  const std::string bytes = whole.Serialize();
  // Figures that no range of 300 samples gives.
  VKTRiskPartial moreFailures = whole;
  moreFailures.failed = 301;
  VKTRiskPartial failureOutside = whole;
  failureOutside.firstFailed = 300;
  VKTRiskPartial farFinish = whole;
  farFinish.planFinishes[7] = std::int64_t{1} << 62;
  for (const std::string& broken :
       std::vector<std::string>{bytes.substr(0, bytes.size() - 1), bytes + "x", "VKTRSK01", std::string(),
                                moreFailures.Serialize(), failureOutside.Serialize(), farFinish.Serialize()}) {
    VKTRiskPartial partial;
    std::string error;
    EXPECT_FALSE(VKTRiskPartial::Deserialize(broken, partial, error));
    EXPECT_EQ(error, "the bytes do not hold the partial figures of a risk run");
  }
}

// Inputs that the network cannot vary are refused, naming the activity.
TEST(RiskAnalysisTest, InputsThatCannotVaryAreRefused) {
  const ActivityTree tree = ActivityTreeBuilder("Plan")
                                .Child("Phase", 0.0)
                                .Child("A", 2.0, "Phase")
                                .Child("M", 0.0)
                                .Child("C", 3.0)
                                .Child("Box", 4.0)
                                .Child("B", 1.0, "Box")
                                .Collapsed("Box")
                                .Build();
  struct Case {
    const char* what;
    std::function<void(RiskRun&)> prepare;
    const char* error;
  };
  const Case cases[] = {
      {"a parent",
       [](RiskRun& run) {
         run.analysis->SetUncertainDuration(run.Handle("Phase"), VKTUncertainDuration::MakeUniform(1, 2));
       },
       "Phase: an activity with children takes its span from them and cannot vary"},
      {"a milestone",
       [](RiskRun& run) {
         run.analysis->SetUncertainDuration(run.Handle("M"), VKTUncertainDuration::MakeUniform(1, 2));
       },
       "M: an activity of duration 0 is a milestone and cannot vary; give it a duration"},
      {"a child of a collapsed activity",
       [](RiskRun& run) {
         run.analysis->SetUncertainDuration(run.Handle("B"), VKTUncertainDuration::MakeUniform(1, 2));
       },
       "an activity given an uncertain duration, a correlation or a risk event is not in the network (the children of "
       "collapsed activities are not, nor those beyond the limit of unit solvers)"},
      {"a correlation without uncertainty",
       [](RiskRun& run) {
         run.analysis->SetUncertainDuration(run.Handle("A"), VKTUncertainDuration::MakeUniform(1, 2));
         run.analysis->AddCorrelationGroup({run.Handle("A"), run.Handle("C")}, 0.5);
       },
       "C: a correlated activity needs an uncertain duration"},
      {"a correlation below what three allow",
       [](RiskRun& run) {
         for (const char* name : {"A", "C"})
           run.analysis->SetUncertainDuration(run.Handle(name), VKTUncertainDuration::MakeUniform(1, 2));
         run.analysis->AddCorrelationGroup({run.Handle("A"), run.Handle("C")}, -1.5);
       },
       "a correlation group of 2 activities needs a rank correlation between -1.000000 and 1"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    RiskRun run(tree);
    test.prepare(run);
    VKTRiskSettings settings;
    settings.samples = 10;
    VKTRiskResults results;
    std::string error;
    EXPECT_FALSE(run.analysis->Run(settings, results, error));
    EXPECT_EQ(error, test.error);
  }
}

}  // namespace
