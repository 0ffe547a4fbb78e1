#include "stats/handicap.h"

namespace stats {

long Play_Date::Day_Number() const { return 0; }
bool Play_Date::Valid() const { return false; }
Hundredths Rating_Hundredths(const data::SixByteReal&) { return 0; }
Score_Input Score_From_Round(const data::RoundRecord&, Score_Id id, const std::array<int, 18>&,
                             const std::array<int, 18>&, bool) {
  Score_Input s;
  s.id = id;
  return s;
}
std::string_view Score_Use_Text(Score_Use) { return {}; }
std::string_view Cap_Text(Cap) { return {}; }
Handicap_Result Compute_Handicap(std::span<const Score_Input>) { return {}; }
long long Round_Half_Up(long long num, long long) { return num; }
Tenths Score_Differential(int, Hundredths, int) { return 0; }
std::optional<Tenths> Index_From_Differentials(std::span<const Tenths>, int*) { return {}; }
Tenths Apply_Caps(Tenths index, Tenths, Cap*) { return index; }
Tenths Exceptional_Reduction(Tenths, Tenths) { return 0; }
int Course_Handicap(Tenths, int, Hundredths, int) { return 0; }
int Strokes_Received(int, int) { return 0; }
int Net_Double_Bogey(int par, int, int) { return par + 2; }
std::optional<int> Highest_Lowering_Score(const Handicap_Result&, Hundredths, int, Play_Date) { return {}; }

}  // namespace stats
