#version 110

// The display picture as it stands, fully opaque.
uniform sampler2D texture;

void main() {
    vec4 texel = texture2D(texture, gl_TexCoord[0].xy);
    gl_FragColor = vec4(texel.rgb * gl_Color.rgb, 1.0);
}
