#version 110

// The repeated cockpit display: the MFD's picture as the simulator exports it, opaque, with a touch of
// the display glass's contrast so that dim symbols stay readable on the pedestal's larger screen.
uniform sampler2D texture;

void main() {
    vec3 texel = texture2D(texture, gl_TexCoord[0].xy).rgb;
    vec3 lifted = clamp((texel - 0.02) * 1.08, 0.0, 1.0);
    gl_FragColor = vec4(lifted * gl_Color.rgb, 1.0);
}
