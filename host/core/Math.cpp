/*
 * Turns angles and axes into quaternions and back, blends and compares them, and parses hex
 * colours. Angles come in as degrees and are halved in radians before any sine or cosine, because
 * a quaternion stores half of its turn. Euler and EulerAngles share one axis order, so a change to
 * either breaks the round trip unless the other follows. The functions work only on their
 * arguments and keep no state between calls.
 */
#include "host/core/Math.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host {

// The rightmost factor acts first. Euler(0, 90, 0) gives about (0, 0.7071, 0, 0.7071), which turns
// forward (0, 0, 1) into right (1, 0, 0).
Quaternion Quaternion::Euler(Vector3 d) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    float hx = d.x * Mathf::DEG2RAD * 0.5f;
    float hy = d.y * Mathf::DEG2RAD * 0.5f;
    float hz = d.z * Mathf::DEG2RAD * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float h = degrees * Mathf::DEG2RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A length this close to zero holds no usable rotation, and dividing by it would blow up.
    if (m < 1e-8f)
        return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    Vector3 u{x, y, z};
    // Reusing t replaces two full quaternion products with two cross products. The shortcut holds
    // only for a unit quaternion.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): rotation matrix of qy*qx*qz, then read the angles back.
    Quaternion q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the value just past 1, where asin returns NaN.
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ax, ay, az;
    ax = std::asin(sinX);
    // The limit is reached about 0.8 degrees from straight up or down. There both arguments of
    // each atan2 below shrink towards zero, and y and z turn about the same line.
    if (std::fabs(sinX) < 0.9999f) {
        ay = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        az = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        ay = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        az = 0.0f;
    }
    // Brings an angle into [0, 360): -90 becomes 270. Values just under 360 become 0, so that a
    // tiny negative rounding error such as -0.0001 does not read as almost a full turn.
    auto wrap = [](float rad) {
        float deg = rad * Mathf::RAD2DEG;
        deg = std::fmod(deg, 360.0f);
        if (deg < 0)
            deg += 360.0f;
        if (deg >= 359.9995f)
            deg = 0.0f;
        return deg;
    };
    return {wrap(ax), wrap(ay), wrap(az)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() < 1e-10f)
        return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-10f) {
        // Up hint parallel to forward: pick any perpendicular right vector.
        r = Vector3::Cross(std::fabs(f.x) < 0.9f ? Vector3::Right() : Vector3::Up(), f);
    }
    r = r.Normalized();
    // Since f and r are perpendicular unit vectors, u is one too. It replaces the up hint, which
    // need not be perpendicular to forward.
    Vector3 u = Vector3::Cross(f, r);
    // Matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is well away from zero, with s four times that
    // component, so the divisions stay accurate. Looking along (0, 0, -1) has trace -1 and m11 =
    // 1, so s = 4 and the result is (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping b takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Here sin(theta) is near zero and the weights below would lose precision, so a normalised
    // straight blend stands in.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(d);
    float sa = std::sin((1 - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return {a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q compare as zero degrees apart, and the cap keeps acos in
    // its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * Mathf::RAD2DEG;
}

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#')
        return false;
    size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8)
        return false;
    // Checked by hand because strtoul also takes signs, leading spaces and a 0x prefix. On every
    // failure `out` stays untouched.
    for (size_t i = 1; i <= n; ++i) {
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    unsigned long v = std::strtoul(text + 1, nullptr, 16);
    // Six digits get an opaque alpha byte: FF8000 becomes FF8000FF, so both forms unpack alike.
    if (n == 6)
        v = (v << 8) | 0xFF;
    out = {((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
           (v & 0xFF) / 255.0f};
    return true;
}

}  // namespace host
