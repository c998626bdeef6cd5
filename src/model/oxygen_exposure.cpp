#include "model/oxygen_exposure.h"

#include <cmath>

namespace {

// The NOAA single-exposure limits (NOAA Diving Manual, oxygen exposure
// limits table): partial pressure in atm, limit in minutes.
struct CnsPoint {
    double ppo2_atm;
    double limit_min;
};

constexpr CnsPoint NOAA_SINGLE_EXPOSURE[] = {
    {0.6, 720.0}, {0.7, 570.0}, {0.8, 450.0}, {0.9, 360.0}, {1.0, 300.0}, {1.1, 240.0},
    {1.2, 210.0}, {1.3, 180.0}, {1.4, 150.0}, {1.5, 120.0}, {1.6, 45.0},
};
constexpr int CNS_POINTS = sizeof NOAA_SINGLE_EXPOSURE / sizeof NOAA_SINGLE_EXPOSURE[0];

constexpr double PERCENT = 100.0;
// The exponent of the OTU formula (Lambertsen's unit pulmonary toxicity dose).
constexpr double OTU_EXPONENT = 0.83;

}  // namespace

double cns_limit_min(double ppo2_atm)
{
    if (!(ppo2_atm > OXYGEN_TOXICITY_FLOOR_ATM))
        return 0.0;
    if (ppo2_atm <= NOAA_SINGLE_EXPOSURE[0].ppo2_atm)
        return NOAA_SINGLE_EXPOSURE[0].limit_min;
    for (int k = 1; k < CNS_POINTS; ++k) {
        const CnsPoint& low = NOAA_SINGLE_EXPOSURE[k - 1];
        const CnsPoint& high = NOAA_SINGLE_EXPOSURE[k];
        if (ppo2_atm <= high.ppo2_atm)
            return low.limit_min
                   + (high.limit_min - low.limit_min) * (ppo2_atm - low.ppo2_atm) / (high.ppo2_atm - low.ppo2_atm);
    }
    return NOAA_SINGLE_EXPOSURE[CNS_POINTS - 1].limit_min;
}

double cns_percent_per_min(double ppo2_atm)
{
    const double limit = cns_limit_min(ppo2_atm);
    return limit > 0.0 ? PERCENT / limit : 0.0;
}

double otu_per_min(double ppo2_atm)
{
    if (!(ppo2_atm > OXYGEN_TOXICITY_FLOOR_ATM))
        return 0.0;
    return std::pow((ppo2_atm - OXYGEN_TOXICITY_FLOOR_ATM) / OXYGEN_TOXICITY_FLOOR_ATM, OTU_EXPONENT);
}

void add_oxygen_exposure(OxygenDose& dose, double start_ppo2_atm, double end_ppo2_atm, double minutes)
{
    if (!(minutes > 0.0))
        return;
    dose.highest_ppo2_atm = std::fmax(dose.highest_ppo2_atm, std::fmax(start_ppo2_atm, end_ppo2_atm));
    if (std::fmax(start_ppo2_atm, end_ppo2_atm) > CNS_TABLE_TOP_ATM)
        dose.beyond_cns_table = true;
    const double steps = start_ppo2_atm == end_ppo2_atm ? 1.0 : std::ceil(minutes / OXYGEN_STEP_MIN);
    const double step_min = minutes / steps;
    for (double k = 0.0; k < steps; k += 1.0) {
        const double ppo2 = start_ppo2_atm + (end_ppo2_atm - start_ppo2_atm) * (k + 0.5) / steps;
        dose.cns_percent += cns_percent_per_min(ppo2) * step_min;
        dose.otu += otu_per_min(ppo2) * step_min;
    }
}

void decay_at_surface(OxygenDose& dose, double minutes)
{
    if (minutes > 0.0)
        dose.cns_percent *= std::pow(0.5, minutes / CNS_SURFACE_HALF_TIME_MIN);
}
