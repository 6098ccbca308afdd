#version 110

// The tactical map's theater picture. With invert the white chart turns into its night rendition: each
// colour's lightness is flipped while its hue stays, so white water goes dark, pale land a dark grey and
// the black ink light, ready for the white symbols drawn over it at night.
uniform sampler2D texture;
uniform bool invert;

void main() {
    vec4 texel = texture2D(texture, gl_TexCoord[0].xy) * gl_Color;
    if (invert) {
        float lightness = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
        vec3 hue = texel.rgb - vec3(lightness);
        texel.rgb = clamp(vec3(0.92 - 0.86 * lightness) + hue, 0.0, 1.0);
    }
    gl_FragColor = texel;
}
