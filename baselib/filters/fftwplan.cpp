/*
 * Implements the owners of FFTW memory and FFTW plans. The factories check the size, take the
 * planner mutex and pass the raw plan to the private constructor, which rejects null; the
 * destructor takes the same mutex. A plan remembers the arrays it was made with, so they must
 * still exist whenever Execute runs.
 */
#include "baselib/filters/fftwplan.h"

#include "baselib/core/exception.h"

#include <climits>
#include <mutex>
#include <new>

namespace {

std::mutex& PlannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// FFTW takes transform sizes as int.
int CheckedSize(std::size_t n)
{
    if (n == 0 || n > static_cast<std::size_t>(INT_MAX))
        throw RUNTIME_ERROR("Invalid transform size");
    return static_cast<int>(n);
}

} // namespace

// A size of 0 still allocates one element, so a null pointer here means that memory ran out, while
// GetSize keeps reporting 0.
template <class T>
VFftwBuffer<T>::VFftwBuffer(std::size_t size)
    : data(static_cast<T*>(fftw_malloc(sizeof(T) * (size == 0 ? 1 : size)))), size(size)
{
    if (data == nullptr)
        throw std::bad_alloc();
}

template <class T>
VFftwBuffer<T>::~VFftwBuffer()
{
    fftw_free(data);
}

// The member templates are defined in this source file, so only the element types instantiated
// here link elsewhere.
template class VFftwBuffer<double>;
template class VFftwBuffer<fftw_complex>;

VFftwPlan VFftwPlan::RealToComplex(std::size_t n, double* in, fftw_complex* out)
{
    const int size = CheckedSize(n);
    std::lock_guard lock(PlannerMutex());
    return VFftwPlan(fftw_plan_dft_r2c_1d(size, in, out, FFTW_ESTIMATE));
}

VFftwPlan VFftwPlan::ComplexToReal(std::size_t n, fftw_complex* in, double* out)
{
    const int size = CheckedSize(n);
    std::lock_guard lock(PlannerMutex());
    return VFftwPlan(fftw_plan_dft_c2r_1d(size, in, out, FFTW_ESTIMATE));
}

VFftwPlan VFftwPlan::Complex(std::size_t n, fftw_complex* in, fftw_complex* out, int sign)
{
    const int size = CheckedSize(n);
    std::lock_guard lock(PlannerMutex());
    return VFftwPlan(fftw_plan_dft_1d(size, in, out, sign, FFTW_ESTIMATE));
}

VFftwPlan::VFftwPlan(fftw_plan plan) : plan(plan)
{
    if (plan == nullptr)
        throw RUNTIME_ERROR("FFTW plan not created");
}

VFftwPlan::VFftwPlan(VFftwPlan&& other) noexcept : plan(other.plan)
{
    // Without this reset both objects would destroy the same plan.
    other.plan = nullptr;
}

VFftwPlan::~VFftwPlan()
{
    // A moved-from plan owns nothing and leaves without taking the lock.
    if (plan == nullptr)
        return;
    std::lock_guard lock(PlannerMutex());
    fftw_destroy_plan(plan);
}

void VFftwPlan::Execute() const
{
    fftw_execute(plan);
}
