// Overlap minimisation on a strip of fixed length: pieces that overlap others are moved,
// one at a time, to the position and rotation of least weighted overlap (sampled over
// the strip and around the piece, then refined by a shrinking pattern search and exact
// push-outs along the no-fit polygons), while pairs that keep overlapping weigh more
// and more (guided local search), until no piece overlaps another or the search stalls.
//
// Pieces are found through a grid of cells over the strip, and only the pairs that
// overlap or carry weight are kept in lists, so one move costs the same however many
// pieces the marker has.
#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "tools/tessrun/layout.h"
#include "tools/tessrun/searchclock.h"

namespace tess {

// The pieces a shrink's overlap and its search reach on a long marker: a search counts
// its patience on at most this many, and a long marker is shrunk by as much as one of
// this many pieces would be, so that one attempt costs the same however long the marker.
inline constexpr int kLocalPieces = 100;

class Separator {
 public:
  // The work done is added to the clock when it goes by the work.
  Separator(const Problem& p, std::uint64_t seed, SearchClock* clock = nullptr);

  // Takes the layout; pieces reaching past the length are pulled back inside.
  void Load(const Layout& l, double length);
  // From every pair at weight 1, or at the weights the last search left: true when no
  // piece overlaps another any more; otherwise, after patience times as many moves as
  // there are pieces (kLocalPieces at most) without less overlap, the layout of least
  // total overlap found is kept.
  bool Separate(int patience, const Deadline& until, bool keepWeights = false);
  Layout Get() const;
  double TotalOverlap() const;
  long OverlappingPairs() const { return pairs_; }

  // Moves every piece that overlaps nothing as far left, then up, then left again as
  // it goes without overlapping, from the strip's start onwards.
  void Compact();

  // Swaps two pieces of different types (their box centres), for diversity.
  void Disturb();
  std::mt19937_64& Rng() { return rng_; }

  // Work done so far, for the log: positions evaluated, pieces moved, sweeps.
  long Evaluations() const { return evals_; }
  long Moves() const { return moves_; }
  long Sweeps() const { return sweeps_; }

 private:
  struct Candidate {
    double cost;
    int shape;
    Vec pos;
  };
  struct Partner {
    int piece;
    double overlap;
  };

  double PairOverlap(int i, int si, Vec ti, int j) const;
  // Weighted overlap of piece i as shape s at t; stops summing once past cutoff.
  double Cost(int i, int s, Vec t, double cutoff) const;
  void Clamp(int s, Vec& t) const;
  void Refine(int i, Candidate& c, double step);
  void PushOut(int i, Candidate& c);
  // From a free position, as far left (or up) as the piece stays free.
  void Slide(int i, Candidate& c, bool alongX);
  void MovePiece(int i);
  // The stretches of the line through c (y = c along x, else x = c) in [lo, hi] where
  // shape s of piece i would overlap another piece, merged and in order.
  void Stretches(int i, int s, double c, bool alongX, double lo, double hi,
                 std::vector<std::pair<double, double>>& blocked) const;
  void Place(int i, int s, Vec t);
  void UpdateWeights();
  void ResetWeights();
  void CountWork();

  // The grid: cells of one size over the strip, each listing the pieces whose grown
  // box reaches into it.
  void BuildGrid();
  void Enter(int i);
  void Leave(int i);
  int CellX(double x) const;
  int CellY(double y) const;
  // Calls f(j) once for every other piece whose grown box may meet the box.
  template <class F>
  void Near(int i, double x0, double y0, double x1, double y1, F&& f) const;

  float& Weight(int i, int j) { return w_[static_cast<std::size_t>(i) * n_ + j]; }
  float Weight(int i, int j) const { return w_[static_cast<std::size_t>(i) * n_ + j]; }
  void SetOverlap(int i, int j, double o);

  const Problem& p_;
  std::mt19937_64 rng_;
  int n_ = 0;
  double length_ = 0.0;
  std::vector<int> shape_;
  std::vector<Vec> pos_;
  std::vector<Box> reach_;                      // each piece's grown box on the strip
  std::vector<std::vector<Partner>> partners_;  // the pieces each piece overlaps
  std::vector<double> ovSum_;
  long pairs_ = 0;                              // overlapping pairs
  std::vector<float> w_;                        // n x n, symmetric; 1 unless listed
  std::vector<std::pair<int, int>> heavy_;      // the pairs weighing more than 1
  std::vector<double> root_;  // square root of each piece's area, relative to the mean

  double cell_ = 1.0, gx0_ = 0.0, gy0_ = 0.0;
  int cols_ = 0, rows_ = 0;
  std::vector<std::vector<int>> cells_;
  std::vector<std::array<int, 4>> span_;        // each piece's cells: x0, y0, x1, y1
  mutable std::vector<std::uint32_t> seen_;     // per piece, the query that met it last
  mutable std::uint32_t query_ = 0;

  mutable long evals_ = 0;
  long counted_ = 0;  // of evals_, already added to the clock
  SearchClock* clock_ = nullptr;
  long moves_ = 0;
  long sweeps_ = 0;
};

}  // namespace tess
